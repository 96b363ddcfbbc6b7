import QtQuick
import Velmora
import Velmora.WorkspaceKit
import Velmora.DesktopWidgets

// A full-width tappable row: the icon chip (accent on tint), the title over the subtitle, and a chevron when
// asked. While tapActive a tap sends tapped() unless busy; while busy a ring in `accent` takes the chip's place.
// `bordered` gives a line-tone border, radius 12 and padding 14; without, radius 11 and padding 13.
//   icon; title; subtitle; tint; accent; tapActive, tapped(); background, titleColor, subtitleColor
//   (optional); chevron; bordered; busy.
Item {
    id: row
    objectName: "dActionRow"
    property string icon: ""
    property string title: ""
    property string subtitle: ""
    property color tint: DesktopUi.chip
    property color accent: DesktopUi.accent
    property bool tapActive: false
    signal tapped()
    property var background: null
    property var titleColor: null
    property var subtitleColor: null
    property bool chevron: false
    property bool bordered: false
    property bool busy: false
    property bool fillWidth: true
    readonly property var look: DesktopUi.actionRow(tapActive, busy)
    readonly property var frame: DesktopUi.actionRowFrame(bordered)
    readonly property real s: AppTypography.scale

    implicitWidth: 34 + 12 + Math.max(titleText.implicitWidth, subtitleText.implicitWidth)
                   + (chevron ? 8 + 18 : 0) + 2 * frame.padding
    implicitHeight: Math.max(34, texts.implicitHeight) + 2 * frame.padding

    Rectangle {
        id: face
        objectName: "dActionRowFace"
        anchors.fill: parent
        radius: row.frame.radius
        color: row.background !== null && row.background !== undefined ? row.background : DesktopUi.surface
        border.width: row.frame.border
        border.color: DesktopUi.line

        Item {
            id: lead
            x: row.frame.padding
            anchors.verticalCenter: parent.verticalCenter
            width: 34
            height: 34
            DIconChip {
                visible: !row.look.spinner
                icon: row.icon
                background: row.tint
                iconColor: row.accent
                size: 34
                iconSize: 17
                radius: 10
            }
            WsSpinner {
                objectName: "dActionRowSpinner"
                visible: row.look.spinner
                anchors.centerIn: parent
                width: 17
                height: 17
                color: row.accent
            }
        }
        Column {
            id: texts
            x: lead.x + lead.width + 12
            width: Math.max(0, (row.chevron ? chevronIcon.x - 8 : face.width - row.frame.padding) - x)
            anchors.verticalCenter: parent.verticalCenter
            spacing: 2
            VText {
                id: titleText
                objectName: "dActionRowTitle"
                width: parent.width
                text: row.title
                color: row.titleColor !== null && row.titleColor !== undefined ? row.titleColor : DesktopUi.text
                font.pixelSize: 14 * row.s
                font.weight: Font.DemiBold
                wrapMode: Text.Wrap
            }
            VText {
                id: subtitleText
                objectName: "dActionRowSubtitle"
                visible: text !== ""
                width: parent.width
                text: row.subtitle
                color: row.subtitleColor !== null && row.subtitleColor !== undefined ? row.subtitleColor : DesktopUi.muted
                font.pixelSize: 12.5 * row.s
                wrapMode: Text.Wrap
            }
        }
        WsIcon {
            id: chevronIcon
            objectName: "dActionRowChevron"
            visible: row.chevron
            x: face.width - row.frame.padding - width
            anchors.verticalCenter: parent.verticalCenter
            name: "chevron-right"
            size: 18
            color: DesktopUi.muted
        }
        WsInkSurface {
            objectName: "dActionRowTap"
            anchors.fill: parent
            radius: face.radius
            ink: DesktopUi.text
            enabled: row.look.takesTaps
            Accessible.name: row.title
            onClicked: row.tapped()
        }
    }
}
