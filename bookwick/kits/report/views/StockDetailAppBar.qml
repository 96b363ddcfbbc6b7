import QtQuick
import QtQuick.Controls
import Velmora
import Velmora.Report

// The stock pages' top bar: the phone layout (48 high, title centred, back when the page can pop or a back
// action is given, the info button or a 52 px space) or, with wideSide, the wide one (64 high, the inset
// wideSide − 12 on both sides, back only when the page can pop). The page-can-pop question goes to the
// navigator; a back without its own action asks the navigator to pop.
//   title; onBack (function or null); information (function or null); informationKey; informationTooltip;
//   showInformation; wideSide (number or undefined); context (the palette: the app's theme unless told, so a
//   page that stays light passes OnbPalette.lightContext).
Rectangle {
    id: bar
    property string title
    property var onBack: null
    property var information: null
    property string informationKey: "stock-detail-information"
    property string informationTooltip: "About this answer"
    property bool showInformation: true
    property var wideSide: undefined
    property var context: OnbPalette.context
    readonly property var colors: StockKit.barColors(context.dark === true)
    readonly property bool canPop: Navigator.depth > 1
    readonly property var layout: StockKit.detailAppBar(canPop, typeof onBack === "function", showInformation,
                                                        typeof information === "function", wideSide)
    width: parent ? parent.width : implicitWidth
    implicitHeight: layout.height
    height: implicitHeight
    color: bar.colors.page

    Item {
        id: leading
        objectName: "stockDetailBack"
        visible: bar.layout.back
        x: bar.layout.backInset
        width: visible ? 44 : 0
        height: bar.height
        OnbGlyph { anchors.centerIn: parent; kind: "back"; width: 24; height: 24; color: bar.colors.ink }
        HoverHandler { id: hover1 }
        VToolTip { text: "Back"; visible: hover1.hovered }
        VTapArea {
            Accessible.name: "Back"
            onTapped: typeof bar.onBack === "function" ? bar.onBack() : Navigator.back()
        }
    }
    StyledText {
        objectName: "stockDetailTitle"
        readonly property real leftEdge: bar.layout.back ? bar.layout.leadingWidth : bar.layout.titleSpacing
        x: bar.layout.centred ? (bar.width - width) / 2 : leftEdge
        width: bar.layout.centred ? Math.min(implicitWidth, bar.width - 2 * 56) : Math.min(implicitWidth, bar.width - leftEdge - 56)
        anchors.verticalCenter: parent.verticalCenter
        horizontalAlignment: bar.layout.centred ? Text.AlignHCenter : Text.AlignLeft
        elide: Text.ElideRight
        role: "deck"; size: 17; weight: 700; tint: bar.colors.ink
        context: bar.context
        text: bar.title
    }
    Item {
        objectName: bar.informationKey
        visible: bar.layout.info
        enabled: bar.layout.infoEnabled
        opacity: enabled ? 1 : 0.4
        anchors.right: parent.right
        anchors.rightMargin: bar.layout.infoInset
        width: 44
        height: bar.height
        StyledText { anchors.centerIn: parent; role: "deck"; size: 20; weight: 700; tint: bar.colors.ink; context: bar.context; text: "ⓘ" }
        HoverHandler { id: hover2 }
        VToolTip { text: bar.informationTooltip; visible: hover2.hovered }
        VTapArea {
            enabled: parent.enabled
            Accessible.name: bar.informationTooltip
            onTapped: if (typeof bar.information === "function") bar.information()
        }
    }
}
