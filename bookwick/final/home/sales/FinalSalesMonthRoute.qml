pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Velmora
import Velmora.Report
import Velmora.Final.Sales

// The month route: a page over the dashboard that lets it show through, blurred (drawn at a quarter of its
// size and stretched back), with the month panel on top. The drill and the customer snapshot open above it
// on the navigator, so back from them comes back here; back here closes the month.
//   sheet: the dashboard's SalesMonthFocusState (none: the month cannot be shown, and the panel says so);
//   barRect (window coordinates) and barColor: the tapped chart bar, which flies into the panel's colour slot as
//   the route opens and becomes its stripe, and flies back as it closes.
Item {
    id: route
    objectName: "finalSalesMonthRoute"
    property var sheet: null
    property rect barRect
    property color barColor: AppColors.positiveInk
    readonly property bool hasSheet: sheet !== null && sheet !== undefined
    readonly property bool flies: barRect.width > 0 && barRect.height > 0
    // 0 to 1 while the route opens, back to 0 while it closes.
    property real progress: 0
    // Left by back: the navigator takes the page away itself.
    property bool leaving: false
    function easeInOutCubic(x) { return x < 0.5 ? 4 * x * x * x : 1 - Math.pow(-2 * x + 2, 3) / 2 }
    NumberAnimation {
        id: opening
        target: route; property: "progress"; to: 1; duration: OnbMotion.durationFor(320); easing.type: Easing.Linear
    }
    NumberAnimation {
        id: closing
        target: route; property: "progress"; to: 0; duration: OnbMotion.durationFor(280); easing.type: Easing.Linear
        onFinished: Navigator.removePageLater(route)
    }

    // The page below stays drawn under this one, also when the route comes back to the top.
    function showBelow() {
        const below = Navigator.pageBelow(route)
        if (below) below.visible = true
    }
    StackView.onActivated: showBelow()
    Component.onCompleted: { showBelow(); opening.start() }

    // The page below copied at its own size first, then that copy drawn small: the software renderer reads past
    // the end of a small picture on the page (an icon drawn through a layer) when it draws the page itself small.
    ShaderEffectSource {
        id: below
        anchors.fill: parent
        visible: sourceItem !== null
        sourceItem: { Navigator.depth; return Navigator.pageBelow(route) as Item }
        live: true
        hideSource: false
    }
    ShaderEffectSource {
        anchors.fill: parent
        visible: below.visible
        sourceItem: below
        textureSize.width: Math.max(1, Math.ceil(width / 4))
        textureSize.height: Math.max(1, Math.ceil(height / 4))
        smooth: true
        live: true
        hideSource: true
    }
    SalesMonthSheet {
        id: panelView
        anchors.fill: parent
        sheet: route.sheet
        stripe: !route.flies ? route.barColor : route.progress >= 1 ? route.barColor : "transparent"
        onCloseAsked: route.hasSheet ? route.sheet.close() : Navigator.back()
    }
    // The tapped bar on its way between the chart and the slot; once there the slot itself is the stripe.
    Rectangle {
        id: flyingBar
        objectName: "sales-month-flying-bar"
        readonly property rect start: route.mapFromItem(null, route.barRect.x, route.barRect.y, route.barRect.width, route.barRect.height)
        readonly property rect end: {
            const slot = panelView.colourSlot
            // Read again as the bar moves: the panel settles (rows arrive, it centres again) while the bar flies.
            slot.x; slot.y; slot.height; route.width; route.height; route.progress
            return slot.mapToItem(route, 0, 0, slot.width, slot.height)
        }
        readonly property real t: route.easeInOutCubic(Math.max(0, Math.min(1, route.progress)))
        visible: route.flies && route.progress < 1 && end.height > 0
        x: start.x + (end.x - start.x) * t
        y: start.y + (end.y - start.y) * t
        width: start.width + (end.width - start.width) * t
        height: start.height + (end.height - start.height) * t
        radius: 4
        color: route.barColor
    }
    // The month closed from its state (the close button, a tap outside): the bar flies back, then the route leaves.
    Connections {
        target: route.hasSheet ? route.sheet : null
        function onFrameChanged() {
            if (route.sheet.open || closing.running || route.leaving) return
            opening.stop()
            closing.start()
        }
    }
    // The route left by back: the month closes with it.
    Connections {
        target: Navigator
        function onPageClosed(page) {
            if (page !== route) return
            route.leaving = true
            if (route.hasSheet && route.sheet.open) route.sheet.close()
        }
    }
    Component.onDestruction: if (route.hasSheet && route.sheet.open) route.sheet.close()
}
