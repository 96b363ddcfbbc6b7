import QtQuick
import QtQuick.Controls
import Velmora
import Velmora.Report

// The movement pages' top bar: card ground, accent ink, a back button leading, the title wrapping to three
// lines; with large text (18 scaled above 26) a 40 px lead, 8 of spacing and 144 high. One info action when
// `information` is given.
Rectangle {
    id: bar
    property string title
    property var information: null
    readonly property var layout: StockKit.lowStockAppBar(18 * AppTypography.scale)
    width: parent ? parent.width : implicitWidth
    implicitHeight: Math.max(layout.height, titleText.implicitHeight + 16)
    height: implicitHeight
    color: OnbPalette.card
    Item {
        objectName: "lowStockBack"
        width: bar.layout.leadingWidth
        height: bar.height
        OnbGlyph { anchors.centerIn: parent; kind: "back"; width: 20; height: 20; color: OnbPalette.accent }
        VTapArea { Accessible.name: "Back"; onTapped: Navigator.back() }
    }
    StyledText {
        id: titleText
        objectName: "lowStockTitle"
        x: bar.layout.leadingWidth + bar.layout.titleSpacing
        width: bar.width - x - (infoButton.visible ? 48 : 16)
        anchors.verticalCenter: parent.verticalCenter
        wrapMode: Text.Wrap
        maximumLineCount: bar.layout.maxLines
        elide: Text.ElideRight
        role: "reportTitle"
        text: bar.title
    }
    Item {
        id: infoButton
        objectName: "lowStockInformation"
        visible: typeof bar.information === "function"
        anchors.right: parent.right
        width: 44
        height: bar.height
        StyledText { anchors.centerIn: parent; role: "deck"; size: 20; weight: 700; tint: OnbPalette.accent; text: "ⓘ" }
        HoverHandler { id: hover1 }
        VToolTip { text: "About this answer"; visible: hover1.hovered }
        VTapArea { Accessible.name: "About this answer"; onTapped: bar.information() }
    }
}
