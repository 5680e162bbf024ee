/*
 * Shared setup for customize-page pickers: a file combo keeps its history under a name and shows a
 * reduced flat toolbar, and a color picker defaults to the button-face color.
 */
#include "guilib/customize/OXCustomizePageControls.h"

#include "guilib/controls/MFCToolBar.h"
#include "platform/user/Toolbar.h"

void OXInitPageFilePicker(COXBMPFilePickerCombo& combo, LPCTSTR historyName) {
    combo.SetAutoPersistent(historyName);
    for (int button = 4; button <= 9; ++button)
        combo.ShowButton(button, FALSE);
    // The flat style is set only when the combo's toolbar window exists.
    if (CMFCToolBar* bar = combo.GetToolbar(); bar && bar->m_hWnd)
        bar->GetToolBarCtrl().ModifyStyle(0, TBSTYLE_FLAT);
    combo.RefreshToolbar();
}

void OXInitPageColorPicker(COXColorPickerButton& button) {
    button.EnableToolTip(TRUE);
    button.GetColorPickerCtrl()->SetDefaultValue(::GetSysColor(COLOR_BTNFACE));
}
