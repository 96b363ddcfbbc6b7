import QtQuick
import Velmora

// A report page over a given state, with a marker in each slot.
ReportPage {
    id: host
    title: "Sales by month"
    color: "white"
    loadingContent: VText { objectName: "marker-loading"; text: "Loading" }
    emptyContent: VText { objectName: "marker-empty"; text: "Nothing yet" }
    VText { objectName: "marker-loaded"; text: "Rows" }
}
