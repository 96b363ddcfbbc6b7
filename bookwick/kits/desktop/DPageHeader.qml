import QtQuick
import Velmora
import Velmora.DesktopWidgets

// A page's title (large, bold) over its subtitle in the muted tone, taking the free width; `trailing` (any
// view) at the right, 16 after the texts, only when given.
//   title; subtitle; trailing (optional Item).
Item {
    id: header
    objectName: "dPageHeader"
    property string title: ""
    property string subtitle: ""
    property Item trailing: null
    property bool fillWidth: true
    readonly property real gapBefore: DesktopUi.trailingGap(true, trailing)
    readonly property real s: AppTypography.scale

    implicitWidth: Math.max(titleText.implicitWidth, subtitleText.implicitWidth) + gapBefore + slot.width
    implicitHeight: Math.max(texts.implicitHeight, slot.height)

    Column {
        id: texts
        width: Math.max(0, header.width - header.gapBefore - slot.width)
        anchors.verticalCenter: parent.verticalCenter
        spacing: 4
        VText {
            id: titleText
            objectName: "dPageTitle"
            width: parent.width
            text: header.title
            color: DesktopUi.text
            font.pixelSize: 24 * header.s
            font.weight: Font.Bold
            wrapMode: Text.Wrap
        }
        VText {
            id: subtitleText
            objectName: "dPageSubtitle"
            visible: text !== ""
            width: parent.width
            text: header.subtitle
            color: DesktopUi.muted
            font.pixelSize: 13.5 * header.s
            wrapMode: Text.Wrap
        }
    }
    Item {
        id: slot
        x: header.width - width
        anchors.verticalCenter: parent.verticalCenter
        width: header.trailing ? header.trailing.width : 0
        height: header.trailing ? header.trailing.height : 0
        children: header.trailing ? [header.trailing] : []
    }
}
