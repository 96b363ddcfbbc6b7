pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Velmora

// The analysis pages' top bar: back (closes the page), the title with an optional second line, and up to
// two actions at the right (an export, shown when `exportShown`, and refresh). A thin rule under it.
Rectangle {
    id: bar
    objectName: "analysisBar"
    property string title: ""
    property string subtitle: ""
    property bool exportShown: false
    property bool exportEnabled: true
    property string exportTip: ""
    signal refreshed()
    signal exported()
    readonly property real s: AppTypography.scale
    implicitHeight: Math.max(56, titles.implicitHeight + 16)
    color: AppColors.surface

    Rectangle { anchors.bottom: parent.bottom; width: parent.width; height: 1; color: AppColors.line }

    component BarButton: Rectangle {
        id: button
        property string label
        property string accessible
        signal tapped()
        width: Math.max(44, caption.implicitWidth + 20)
        height: 40
        radius: 10
        color: tap.containsMouse ? AppColors.background : "transparent"
        opacity: enabled ? 1 : 0.4
        VText {
            id: caption
            anchors.centerIn: parent
            text: button.label
            font.pixelSize: 14 * bar.s
            font.weight: Font.DemiBold
            color: AppColors.brandInk
        }
        VTapArea { id: tapArea; enabled: button.enabled; Accessible.name: button.accessible; onTapped: button.tapped() }
        MouseArea { id: tap; anchors.fill: parent; hoverEnabled: true; acceptedButtons: Qt.NoButton }
    }

    BarButton {
        id: back
        objectName: "backButton"
        x: 8
        anchors.verticalCenter: parent.verticalCenter
        label: "‹ Back"
        accessible: "Back"
        onTapped: Navigator.back()
    }
    Column {
        id: titles
        x: back.x + back.width + 8
        width: Math.max(0, actions.x - x - 8)
        anchors.verticalCenter: parent.verticalCenter
        VText {
            objectName: "analysisTitle"
            width: parent.width
            text: bar.title
            font.pixelSize: 16 * bar.s
            font.weight: Font.Bold
            // A long title on a phone at a large text scale takes a second line rather than losing its end.
            wrapMode: Text.Wrap
            Accessible.role: Accessible.Heading
            Accessible.name: bar.title
        }
        VText {
            objectName: "analysisSubtitle"
            visible: bar.subtitle !== ""
            width: parent.width
            text: bar.subtitle
            font.pixelSize: 12 * bar.s
            color: AppColors.mutedText
            elide: Text.ElideRight
        }
    }
    Row {
        id: actions
        anchors.right: parent.right
        anchors.rightMargin: 8
        anchors.verticalCenter: parent.verticalCenter
        spacing: 4
        BarButton {
            objectName: "exportButton"
            visible: bar.exportShown
            enabled: bar.exportEnabled
            label: "Export"
            accessible: bar.exportTip
            onTapped: bar.exported()
            VToolTip { text: bar.exportTip; visible: parent.enabled && hover.hovered; delay: 500 }
            HoverHandler { id: hover }
        }
        BarButton {
            objectName: "refreshButton"
            label: "Refresh"
            accessible: "Refresh"
            onTapped: bar.refreshed()
        }
    }
}
