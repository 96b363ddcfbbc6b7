import QtQuick
import Velmora
import Velmora.Company
import Velmora.CompanySwitcher

// The selected company in the desktop top bar, the kit button in the company chip looks: muted "Select
// company" when none is selected. A press opens the company picker; the company picked becomes the selected
// one everywhere.
VButton {
    id: chip
    objectName: "companySwitcherChip"
    property alias screenState: viewState

    CompanySwitcherChipState { id: viewState }
    PageDialogHost { page: chip; screenState: viewState }

    look: viewState.muted ? CompanyLooks.chipMuted : CompanyLooks.chip
    iconName: viewState.icon
    text: viewState.label
    onTapped: viewState.press()
    Component.onCompleted: viewState.start()
}
