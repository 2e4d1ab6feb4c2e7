#pragma once

// The fixed tags by which screens find each other. A tag is looked up only among
// the children of one view, so one number may serve two screens that never share
// a parent (90010: the warning summary and the work-order list).
namespace ContainerTag {
constexpr int kSearchBox = 40001;            // the shell's search box
constexpr int kKindTable = 30001;            // the shell's search-kind table
constexpr int kRoleTable = 30002;            // the shell's role table
constexpr int kCustomerList = 90001;         // MyCustController
constexpr int kGridList = 90002;             // MyGridViewController
constexpr int kWorkLogList = 90005;          // MyWorkLogViewController
constexpr int kSubscriberList = 90007;       // MyServController opened by the menu
constexpr int kInfoList = 90009;             // MyInfoViewController
constexpr int kWarningSummary = 90010;       // MyWarningViewController
constexpr int kWorkOrderList = 90010;        // MyWorkController
constexpr int kSalesPlanList = 90015;        // SalesPlanViewController
constexpr int kContractWarningList = 90016;  // ContractWarningViewController
constexpr int kOpportunityList = 90017;      // OpportunitiesToFollowUpViewController
constexpr int kShareList = 90018;            // MyShareViewController
constexpr int kUserChangePanel = 90021;      // UserChangeViewController
constexpr int kKnowledge = 90051;            // the knowledge page and the product videos
constexpr int kWarningQueryList = 90103;     // the warning summary's QueryResultViewController
constexpr int kWorkOrderSearch = 90102;      // SearchWorkViewController
constexpr int kUnitRoomList = 90201;         // the room wall's list of a unit's rooms
constexpr int kMenuOverlay = 90301;          // the function menu's darkening overlay
constexpr int kSettingsBackground = 90302;   // the shell's background under the settings dialog
constexpr int kChangeSubscriberList = 90503; // MyServController opened by the change panel
constexpr int kSearchResults = 101001;       // the search panel's results dialog
constexpr int kQueryResultView = 1000001;    // every QueryResultViewController's own view
} // namespace ContainerTag
