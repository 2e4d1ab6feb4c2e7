#pragma once

#include <QString>

#include <optional>

class User;

// Which home page a session gets: the branch sales assistant's dashboard, the
// customer manager's home or the manager's home. Two of the rule's steps ask
// the server, so the whole choice is made inside a load's work.
namespace HomePageRule {

enum class Kind { Secretary, CustomerManager, ManagerHome };

// The rule's two tests; each sends its request every time it is asked.
bool isSecretary(const User& user);
bool isManagerForLatnid(const QString& areaId, const QString& latnId);

// The steps that need no request; nullopt where the manager-area test decides.
std::optional<Kind> withoutRequest(const User& user, bool secretary);

struct Choice {
    bool secretary = false;
    Kind kind = Kind::CustomerManager;
};
// The whole rule: the secretary test asked again when `askSecretary`, else the
// stored answer stands; then the manager-area test where the session's type
// leaves the choice open.
Choice choose(const User& user, bool askSecretary, bool storedSecretary);

} // namespace HomePageRule
