import QtQuick
import Velmora
import Velmora.Report

// A collapsed line that opens to what it holds: its title with a turning arrow.
//   title, titleStyle ("caption" or "title"), open, name; the content as children.
Column {
    id: root
    property string title
    property string titleStyle: "caption"
    property bool open: false
    property string name: ""
    default property alias content: body.data
    objectName: name
    width: parent ? parent.width : implicitWidth

    Item {
        objectName: root.name + "-header"
        width: root.width
        implicitHeight: Math.max(40, titleText.implicitHeight + 16)
        height: implicitHeight
        VText {
            id: titleText
            readonly property var style: root.titleStyle === "title" ? AppTypography.reportTitle(AppTypography.context, 16)
                                                                    : AppTypography.caption(AppTypography.context)
            width: parent.width - 32
            anchors.verticalCenter: parent.verticalCenter
            wrapMode: Text.Wrap
            text: root.title
            font: style.font
            color: style.color
        }
        VText {
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            text: "›"
            rotation: root.open ? 90 : 0
            font.family: "DejaVu Sans"
            font.pixelSize: 20 * AppTypography.scale
            color: AppColors.accent
        }
        VTapArea {
            radius: 8
            Accessible.name: root.title
            onTapped: root.open = !root.open
        }
    }
    Column {
        id: body
        width: root.width
        visible: root.open
    }
}
