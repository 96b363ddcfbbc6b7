import QtQuick
import Velmora
import Velmora.Gst

// A summary section: a bordered, rounded panel with the title in bold, the subtitle in muted text and the
// section's own lines under them.
Rectangle {
    id: section
    required property GstBvpFrameView frame
    property string title: ""
    property string subtitle: ""
    property alias headRight: headRightSlot.data
    default property alias content: body.data
    readonly property real s: AppTypography.scale
    // The width the section's lines have inside its margins.
    readonly property real inner: width - 28
    width: parent ? parent.width : 600
    height: column.implicitHeight + 28
    radius: 10
    color: frame.panelColor()
    border.color: frame.borderColor()

    Column {
        id: column
        x: 14
        y: 14
        width: parent.width - 28
        spacing: 8
        Item {
            width: parent.width
            height: Math.max(titleText.implicitHeight, headRightSlot.childrenRect.height)
            VText {
                id: titleText
                width: parent.width - headRightSlot.childrenRect.width - 8
                text: section.title
                wrapMode: Text.Wrap
                font.bold: true
                font.pixelSize: 15 * section.s
                color: section.frame.ink(1)
            }
            Item { id: headRightSlot; anchors.right: parent.right; width: childrenRect.width; height: childrenRect.height }
        }
        VText {
            visible: section.subtitle !== ""
            width: parent.width
            text: section.subtitle
            wrapMode: Text.Wrap
            font.pixelSize: 12 * section.s
            color: section.frame.ink(2)
        }
        Column {
            id: body
            width: parent.width
            spacing: 6
        }
    }
}
