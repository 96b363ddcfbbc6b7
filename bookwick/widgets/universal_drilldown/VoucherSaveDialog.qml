import QtQuick
import QtQuick.Dialogs

// The save-file dialog of the documents' least saver: answers the chosen path, or nothing on cancel.
Item {
    id: root
    property string title: ""
    property string fileName: ""
    property string nameFilter: ""
    signal answered(var path)
    visible: false
    onVisibleChanged: if (visible) dialog.open()
    FileDialog {
        id: dialog
        title: root.title
        fileMode: FileDialog.SaveFile
        currentFile: root.fileName
        nameFilters: root.nameFilter !== "" ? [root.nameFilter] : []
        onAccepted: root.answered(selectedFile.toString())
        onRejected: root.answered("")
    }
}
