import QtQuick
import QtQuick.Dialogs

// The program's save-file dialog: answers the chosen path, or an empty text on cancel.
Item {
    id: root
    property string title: ""
    property string fileName: ""
    // "pdf"; an empty text offers files whose names end in "."; anyType offers every file.
    property string extension: ""
    property bool anyType: true
    signal answered(var path)
    visible: false
    onVisibleChanged: if (visible) dialog.open()
    FileDialog {
        id: dialog
        title: root.title
        fileMode: FileDialog.SaveFile
        currentFile: root.fileName
        nameFilters: root.anyType ? [] : [root.extension + " (*." + root.extension + ")"]
        onAccepted: root.answered(selectedFile.toString())
        onRejected: root.answered("")
    }
}
