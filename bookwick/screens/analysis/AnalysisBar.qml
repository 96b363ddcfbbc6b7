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

    // The bar's text buttons: the label centred, 14 demi-bold in the brand ink, 10 either side in 40 by 44 at
    // least, corners of 10; the page colour under the pointer, at 0.4 while it takes no taps.
    VButtonLook {
        id: barLook
        font: Qt.font({ family: "Inter", pixelSize: Math.round(14 * bar.s), weight: Font.DemiBold })
        color: AppColors.brandInk
        fill: "transparent"
        borderWidth: 0
        radius: 10
        padding: 10
        verticalPadding: 0
        minWidth: 44
        minHeight: 40
        hoverFill: AppColors.background
        inactiveOpacity: 0.4
    }

    VButton {
        id: back
        objectName: "backButton"
        role: VButton.Secondary
        look: barLook
        x: 8
        anchors.verticalCenter: parent.verticalCenter
        text: "‹ Back"
        accessibleName: "Back"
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
        VButton {
            objectName: "exportButton"
            role: VButton.Secondary
            look: barLook
            visible: bar.exportShown
            active: bar.exportEnabled
            text: "Export"
            accessibleName: bar.exportTip
            onTapped: bar.exported()
            VToolTip { text: bar.exportTip; visible: bar.exportEnabled && hover.hovered; delay: 500 }
            HoverHandler { id: hover }
        }
        VButton {
            objectName: "refreshButton"
            role: VButton.Secondary
            look: barLook
            text: "Refresh"
            accessibleName: "Refresh"
            onTapped: bar.refreshed()
        }
    }
}
