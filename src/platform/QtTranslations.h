#pragma once

// Qt's own texts in Chinese: the standard buttons, the file dialog and the
// calendar's month and day names (and the file types of the file dialog's
// list, which that catalogue lacks). Installs the Chinese locale as the default
// and Qt's Chinese catalogue (the Debian qt6-translations-l10n package) from
// Qt's translations folder. Call once, on the GUI thread, before the first
// widget is made. A missing catalogue leaves Qt's English texts and says so.
namespace QtTranslations {
void installChinese();
}
