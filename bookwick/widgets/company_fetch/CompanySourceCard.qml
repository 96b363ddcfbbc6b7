import QtQuick
import Velmora
import Velmora.WorkspaceKit
import Velmora.CompanyFetch
import Velmora.DesktopWidgets

// One source of the fetch button: the tinted icon tile (a spinner while this source fetches, a lock when
// locked), the title over at most two lines of subtitle, and a chevron (a lock when locked). A tap runs
// `tapped` while the card is enabled.
//   source ("tally" or "cloud"); icon; title; subtitle; busy; locked; enabled; tapped().
Item {
    id: card
    property string source: "tally"
    property string icon: ""
    property string title: ""
    property string subtitle: ""
    property bool busy: false
    property bool locked: false
    signal tapped()
    readonly property var look: CompanyFetchLook.sourceCard(source, locked, DesktopUi.dark)
    readonly property real s: AppTypography.scale
    readonly property real pad: 16

    implicitHeight: Math.max(44, texts.implicitHeight) + 2 * pad
    // While the other source fetches this one is off, and looks it.
    opacity: enabled || busy || locked ? 1 : 0.55

    WsGlow {
        target: face
        radius: face.radius
        shadow: card.look.shadow !== undefined && card.look.shadow !== null ? card.look.shadow : null
    }
    Rectangle {
        id: face
        objectName: card.objectName + "Face"
        anchors.fill: parent
        radius: 14
        color: card.look.fill
        border.width: 1
        border.color: card.look.border

        Rectangle {
            id: tile
            objectName: card.objectName + "Tile"
            x: card.pad
            anchors.verticalCenter: parent.verticalCenter
            width: 44
            height: 44
            radius: 12
            color: card.look.tile
            WsSpinner {
                objectName: card.objectName + "Spinner"
                visible: card.busy
                anchors.centerIn: parent
                color: card.look.accent
            }
            WsIcon {
                objectName: card.objectName + "Icon"
                visible: !card.busy
                anchors.centerIn: parent
                name: card.locked ? "lock" : card.icon
                size: 22
                color: card.look.accent
            }
        }
        Column {
            id: texts
            x: tile.x + tile.width + 14
            width: Math.max(0, trailing.x - 12 - x)
            anchors.verticalCenter: parent.verticalCenter
            spacing: 3
            VText {
                objectName: card.objectName + "Title"
                width: parent.width
                text: card.title
                color: card.look.title
                font.pixelSize: 14.5 * card.s
                font.weight: Font.Bold
                wrapMode: Text.Wrap
            }
            VText {
                objectName: card.objectName + "Subtitle"
                width: parent.width
                text: card.subtitle
                color: card.look.subtitle
                font.pixelSize: 12.5 * card.s
                wrapMode: Text.Wrap
                maximumLineCount: 2
                elide: Text.ElideRight
            }
        }
        WsIcon {
            id: trailing
            objectName: card.objectName + "Trailing"
            x: face.width - card.pad - width
            anchors.verticalCenter: parent.verticalCenter
            name: card.locked ? "lock" : "chevron-right"
            size: 18
            color: card.look.trailing
        }
        WsInkSurface {
            objectName: card.objectName + "Tap"
            anchors.fill: parent
            radius: face.radius
            ink: card.look.title
            enabled: card.enabled
            Accessible.name: card.title
            onClicked: card.tapped()
        }
    }
}
