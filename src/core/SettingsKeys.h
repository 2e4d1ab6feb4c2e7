#pragma once

#include <QLatin1StringView>

// The keys of the user-defaults store, spelt as the stored data has always had
// them (some misspellings included: stored settings depend on them). Screens
// name a key through these constants and never write the text themselves.
namespace SettingsKey {
// Launch flags.
constexpr QLatin1StringView everLaunched{"everLaunched"};
constexpr QLatin1StringView firstLaunch{"firstLaunch"};
constexpr QLatin1StringView firstLauchVersion{"firstLauchVersion"};

// The session: the stored login reply and the login form's choices.
constexpr QLatin1StringView userInfo{"userInfo"};
constexpr QLatin1StringView userInfoApp{"userInfoApp"};
constexpr QLatin1StringView userName{"userName"};
constexpr QLatin1StringView password{"password"}; // only ever removed: passwords live in the secret store
constexpr QLatin1StringView isSavePwd{"isSavePwd"};
constexpr QLatin1StringView isAutoLogin{"isAutoLogin"};
constexpr QLatin1StringView latnID{"latnID"};
constexpr QLatin1StringView latnName{"latnName"};
constexpr QLatin1StringView userChange{"userChange"};

// Statistics cycles fetched at start.
constexpr QLatin1StringView statCycleId{"statCycleId"};
constexpr QLatin1StringView dayStatCycleId{"dayStatCycleId"};

// Home page data.
constexpr QLatin1StringView homeData{"homeData"};
constexpr QLatin1StringView Shortcut{"Shortcut"};
constexpr QLatin1StringView gridItems{"gridItems"};

// Hand-over values between screens.
constexpr QLatin1StringView custIdKey{"custIdKey"};
constexpr QLatin1StringView servIdKey{"servIdKey"};
constexpr QLatin1StringView gridIdKey{"gridIdKey"};
constexpr QLatin1StringView workIdKey{"workIdKey"};
constexpr QLatin1StringView serialIdKey{"serialIdKey"};
// A work-log form was submitted: the list makes a fresh form next time ("sumbit").
constexpr QLatin1StringView worklog{"worklog"};
constexpr QLatin1StringView myCustKey{"myCustKey"};
constexpr QLatin1StringView kproduct{"kproduct"};
constexpr QLatin1StringView prodSpecId{"prodSpecId"};
constexpr QLatin1StringView myServKey{"myServKey"};
constexpr QLatin1StringView myGridKey{"myGridKey"};
constexpr QLatin1StringView gridLabelName{"gridLabelName"};
constexpr QLatin1StringView gridLoadingMode{"gridLoadingMode"};
constexpr QLatin1StringView qType{"qType"};
constexpr QLatin1StringView isFromWarn{"isFromWarn"};
constexpr QLatin1StringView WorkFlag{"WorkFlag"};
constexpr QLatin1StringView WorkFlagId{"WorkFlagId"};
constexpr QLatin1StringView WorkFlagWorkId{"WorkFlagWorkId"}; // the order "WorkFlag" was written for
constexpr QLatin1StringView KworkFlowId{"KworkFlowId"};
constexpr QLatin1StringView auditFlag{"auditFlag"};
constexpr QLatin1StringView WorkRefresh{"WorkRefresh"};
constexpr QLatin1StringView KnowledgeDeatil{"KnowledgeDeatil"};
constexpr QLatin1StringView KnowledgeDeatilTitle{"KnowledgeDeatilTitle"};
constexpr QLatin1StringView KnowledgeDeatilType{"KnowledgeDeatilType"};
// The building and room chosen on the grid walls: "cellNO" is the building's unit
// count, "cellNo" the unit of the tapped room; "buildingUnit" is the one unit
// picked in the unit chooser (absent for a whole building).
constexpr QLatin1StringView buildingId{"buildingId"};
constexpr QLatin1StringView buildingName{"buildingName"};
constexpr QLatin1StringView cellNO{"cellNO"};
constexpr QLatin1StringView buildingUnit{"buildingUnit"};
constexpr QLatin1StringView tenementId{"tenementId"};
constexpr QLatin1StringView cellNo{"cellNo"};
constexpr QLatin1StringView isRoomlist{"isRoomlist"};
constexpr QLatin1StringView KDocumentType{"KDocumentType"};
constexpr QLatin1StringView KPropertyLocation{"KPropertyLocation"};
constexpr QLatin1StringView knowcontent{"knowcontent"};
// The market information item a list row opens, and the mark a new item leaves
// for the list ("sumbit": reload when it next comes on screen).
constexpr QLatin1StringView myInfoID{"myInfoID"};
constexpr QLatin1StringView myinfo{"myinfo"};

// The operator information page: the kind of user figure whose subscribers its list shows.
constexpr QLatin1StringView secretaryInfo{"secretaryInfo"};
} // namespace SettingsKey
