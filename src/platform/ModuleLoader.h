#pragma once

#include <QtGlobal>

// Loads one of the program's own modules: a library that holds a heavy
// dependency (the transfer library, the web engine, the secret service) and is
// opened on first use, so that no start pays for loading what few screens need.
//
// The module is looked for at the file the environment variable names, then
// where the build put it, then beside the program. The answer is the module's
// entry point, or null when no candidate loads (each failure is logged). A
// module stays loaded for the rest of the run.
namespace ModuleLoader {

QFunctionPointer entry(const char* moduleName, const char* environmentVariable, const char* builtPath,
                       const char* symbol);

// For a module whose entry point answers the table of what it offers: that table, or null.
template <typename Offer>
const Offer* offer(const char* moduleName, const char* environmentVariable, const char* builtPath,
                   const char* symbol) {
    using Entry = const Offer* (*)();
    const auto found = reinterpret_cast<Entry>(entry(moduleName, environmentVariable, builtPath, symbol));
    return found ? found() : nullptr;
}

} // namespace ModuleLoader
