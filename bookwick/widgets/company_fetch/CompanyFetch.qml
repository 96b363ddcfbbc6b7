import QtQuick
import Velmora
import Velmora.WorkspaceKit
import Velmora.CompanyFetch

// The two ways of bringing the workspace's companies onto this PC: from Tally and from the cloud. From
// 768 wide the two cards stand side by side, equally wide and tall; narrower, Tally's above the cloud's.
// With a builder the owner draws its own from `parts`; while the shared demo-viewer login is signed in
// nothing is drawn.
//   fetched() (after every fetch that changed the list); builder (a Component with a
//   `parts` property, optional); offerTally (false on a phone, where there is no Tally to read: the cloud's
//   card alone).
Item {
    id: button
    objectName: "companyFetch"
    signal fetched()
    property Component builder: null
    property bool offerTally: true
    property alias screenState: viewState
    readonly property bool sideBySide: offerTally && viewState.sideBySide(width)
    readonly property real gap: 12

    visible: !viewState.hidden
    implicitWidth: 320
    implicitHeight: viewState.hidden ? 0
                  : builder ? custom.implicitHeight
                  : !offerTally ? cloudCard.implicitHeight
                  : sideBySide ? Math.max(tallyCard.implicitHeight, cloudCard.implicitHeight)
                  : tallyCard.implicitHeight + gap + cloudCard.implicitHeight

    CompanyFetchButtonState {
        id: viewState
        onFetched: button.fetched()
    }
    PageDialogHost { page: button; screenState: viewState }

    // The owner's builder may be bound to its own file.
    BoundLoader {
        id: custom
        width: button.width
        active: button.builder !== null && !viewState.hidden
        sourceComponent: button.builder
        onLoaded: item.parts = Qt.binding(() => viewState.parts)
    }

    CompanySourceCard {
        id: tallyCard
        objectName: "companyFetchTallyCard"
        visible: !button.builder && button.offerTally
        width: button.sideBySide ? (button.width - button.gap) / 2 : button.width
        height: button.sideBySide ? button.height : implicitHeight
        source: "tally"
        icon: "download"
        title: viewState.tallyTitle
        subtitle: viewState.tallySubtitle
        busy: viewState.tallyBusy
        locked: viewState.tallyLocked
        enabled: viewState.tallyEnabled
        onTapped: viewState.fetchFromTally()
    }
    CompanySourceCard {
        id: cloudCard
        objectName: "companyFetchCloudCard"
        visible: !button.builder
        x: button.sideBySide ? tallyCard.width + button.gap : 0
        y: button.sideBySide || !button.offerTally ? 0 : tallyCard.height + button.gap
        width: button.sideBySide ? tallyCard.width : button.width
        height: button.sideBySide ? button.height : implicitHeight
        source: "cloud"
        icon: "cloud-sync"
        title: viewState.cloudTitle
        subtitle: viewState.cloudSubtitle
        busy: viewState.cloudBusy
        locked: false
        enabled: viewState.cloudEnabled
        onTapped: viewState.fetchFromCloud()
    }

    Component.onCompleted: viewState.start()
    Component.onDestruction: viewState.setShown(false)
}
