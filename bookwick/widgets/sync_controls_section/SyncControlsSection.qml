import QtQuick
import Velmora
import Velmora.WorkspaceKit
import Velmora.SyncControls

// The sync controls: no layout of their own. The host gives `builder`, a component made once and kept,
// which places the parts it reads from `parts` (the buttons, the status tag, the progress row, the set-up
// guide pill, the clean-up card and the auto-sync values); they follow the section's state by themselves.
//   builder (Component); read-only: parts, sectionState, built (the builder's item).
Item {
    id: section
    objectName: "syncControlsSection"
    property Component builder: null
    property alias sectionState: viewState
    readonly property alias parts: partsRecord
    readonly property alias built: loader.item

    implicitWidth: loader.implicitWidth
    implicitHeight: loader.implicitHeight

    SyncControlsSectionState { id: viewState }
    PageDialogHost { page: section; screenState: viewState; questionView: "qrc:/Velmora/WorkspaceKit/WsConfirmDialog.qml" }
    SyncControlsParts { id: partsRecord; section: viewState }

    Loader {
        id: loader
        width: section.width
        sourceComponent: section.builder
    }

    Component.onCompleted: viewState.start()
    Component.onDestruction: viewState.setShown(false)
}
