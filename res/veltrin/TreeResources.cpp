/*
 * Supplies the logs tree with one dialog, the question asked before a report is rebuilt while its
 * existing report log is kept. TreeResourceModule answers only that dialog's id and inherits the
 * base behaviour for every other kind of lookup. VeltrinTreeResources hands out a single shared
 * instance.
 */
#include "res/veltrin/VeltrinResources.h"

#include "res/veltrin/resource.h"

namespace {
// The question before a report is generated anew when its report log exists.
const DialogTemplate kQueryExistingReport{
    IDD_QUERY_EXISTING_REPORT,
    DS_MODALFRAME | DS_SETFONT | WS_POPUP | WS_CAPTION | WS_SYSMENU,
    0,
    0,
    0,
    300,
    120,
    "Question",
    "MS Sans Serif",
    8,
    {
        {WC_STATIC,
         "An existing report log already exists, do you wish to use this existing dataset or generate a new "
         "dataset report?",
         -1, 7, 7, 286, 20, SS_LEFT | WS_VISIBLE, 0},
        {WC_STATIC, "The existing logs: ", -1, 7, 32, 286, 8, SS_LEFT | WS_VISIBLE, 0},
        {WC_STATIC, "", IDC_EXISTING_LOG1, 15, 44, 278, 10, SS_LEFT | SS_NOPREFIX | WS_VISIBLE, 0},
        {WC_STATIC, "", IDC_EXISTING_LOG2, 15, 56, 278, 10, SS_LEFT | SS_NOPREFIX | WS_VISIBLE, 0},
        // Room for three lines of changed logs' names.
        {WC_STATIC, "", IDC_EXISTING_NOTE, 7, 68, 286, 28, SS_LEFT | SS_NOPREFIX | WS_VISIBLE, 0},
        {WC_BUTTON, "Use Existing", IDC_USE_EXISTING, 69, 99, 60, 14, BS_DEFPUSHBUTTON | WS_TABSTOP | WS_VISIBLE, 0},
        {WC_BUTTON, "Cancel", IDCANCEL, 135, 99, 50, 14, BS_PUSHBUTTON | WS_TABSTOP | WS_VISIBLE, 0},
        {WC_BUTTON, "Generate New", IDC_GENERATE_NEW, 191, 99, 60, 14, BS_PUSHBUTTON | WS_TABSTOP | WS_VISIBLE, 0},
    }};

// Overrides only FindDialog. Any other lookup uses whatever ResourceModule provides.
class TreeResourceModule : public ResourceModule {
public:
    // Any id other than IDD_QUERY_EXISTING_REPORT gets nullptr.
    const DialogTemplate* FindDialog(UINT id) const override {
        return id == IDD_QUERY_EXISTING_REPORT ? &kQueryExistingReport : nullptr;
    }
};
}  // namespace

// Built on the first call and returns the same object every time after.
const ResourceModule& VeltrinTreeResources() {
    static const TreeResourceModule module;
    return module;
}
