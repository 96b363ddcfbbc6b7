pragma ComponentBehavior: Bound
import QtQuick
import Velmora
import Velmora.WorkspaceKit
import Velmora.ExampleNotes

// The notes: a page of the workspace kit whose list is the page's own ListView.
Item {
    id: screen
    objectName: "notesScreen"
    property alias screenState: viewState

    NotesScreenState { id: viewState }
    PageDialogHost { page: screen; screenState: viewState; questionView: "qrc:/Velmora/WorkspaceKit/WsConfirmDialog.qml" }

    WsPage {
        id: page
        anchors.fill: parent
        barTitle: "Notes"
        title: "Notes"
        subtitle: viewState.heading
        model: viewState.rows
        delegate: WsCardRow {
            id: slot
            required property int index
            required property string noteId
            required property string title
            required property string meta
            x: page.bodyX
            width: page.bodyWidth
            first: index === 0
            last: index === ListView.view.count - 1
            WsRow {
                objectName: "noteRow"
                title: slot.title
                subtitle: slot.meta
                menuData: [{ label: "Remove", icon: "delete", destructive: true,
                             onTap: () => viewState.remove(slot.noteId) }]
            }
        }
    }

    Component.onCompleted: viewState.start()
}
