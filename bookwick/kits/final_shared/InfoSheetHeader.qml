import QtQuick
import Velmora.Final.Shared

// A sheet's title row: the title view takes the width left of the close button.
//   title: the title view (an Item), laid out at the row's left.
Item {
    id: root
    objectName: "infoSheetHeader"
    property Item title: null
    width: parent ? parent.width : implicitWidth
    implicitHeight: Math.max(close.height, title ? title.implicitHeight : 0)

    onTitleChanged: if (title) title.parent = root
    Binding { target: root.title; property: "x"; value: 0; when: root.title !== null }
    Binding { target: root.title; property: "width"; value: Math.max(0, close.x - 8); when: root.title !== null }
    Binding {
        target: root.title
        property: "y"
        value: Math.round((root.height - (root.title ? root.title.height : 0)) / 2)
        when: root.title !== null
    }

    InfoSheetClose {
        id: close
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
    }
}
