import QtQuick
import Velmora
import Velmora.Company
import Velmora.CompanySwitcher

// The selected company in the desktop top bar, on the shared chip face: muted "Select company" when none
// is selected. A press opens the company picker; the company picked becomes the selected one everywhere.
ChipButton {
    id: chip
    objectName: "companySwitcherChip"
    property alias screenState: viewState

    CompanySwitcherChipState { id: viewState }
    PageDialogHost { page: chip; screenState: viewState }

    icon: viewState.icon
    label: viewState.label
    muted: viewState.muted
    onTap: function() { viewState.press() }
    Component.onCompleted: viewState.start()
}
