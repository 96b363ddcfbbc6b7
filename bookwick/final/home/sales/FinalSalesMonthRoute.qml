import QtQuick
import QtQuick.Controls
import Velmora
import Velmora.Report
import Velmora.Final.Sales

// The month route: a page over the dashboard that lets it show through, blurred (drawn at a quarter of its
// size and stretched back), with the month panel on top. The drill and the customer snapshot open above it
// on the navigator, so back from them comes back here; back here closes the month.
//   sheet: the dashboard's SalesMonthFocusState (none: the month cannot be shown, and the panel says so).
Item {
    id: route
    objectName: "finalSalesMonthRoute"
    property var sheet: null
    readonly property bool hasSheet: sheet !== null && sheet !== undefined

    // The page below stays drawn under this one, also when the route comes back to the top.
    function showBelow() {
        const below = Navigator.pageBelow(route)
        if (below) below.visible = true
    }
    StackView.onActivated: showBelow()
    Component.onCompleted: showBelow()

    ShaderEffectSource {
        anchors.fill: parent
        visible: sourceItem !== null
        sourceItem: { Navigator.depth; return Navigator.pageBelow(route) }
        textureSize: Qt.size(Math.max(1, Math.ceil(width / 4)), Math.max(1, Math.ceil(height / 4)))
        smooth: true
        live: true
        hideSource: false
    }
    SalesMonthSheet {
        anchors.fill: parent
        sheet: route.sheet
        onCloseAsked: route.hasSheet ? route.sheet.close() : Navigator.back()
    }
    // The month closed from its state (the close button, a tap outside): the route leaves.
    Connections {
        target: route.hasSheet ? route.sheet : null
        function onFrameChanged() { if (!route.sheet.open) Navigator.removePageLater(route) }
    }
    // The route left by back: the month closes with it.
    Connections {
        target: Navigator
        function onPageClosed(page) { if (page === route && route.hasSheet && route.sheet.open) route.sheet.close() }
    }
    Component.onDestruction: if (route.hasSheet && route.sheet.open) route.sheet.close()
}
