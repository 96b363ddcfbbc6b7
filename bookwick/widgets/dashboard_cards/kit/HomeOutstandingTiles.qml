import QtQuick
import Velmora
import Velmora.DashboardCards

// The outstanding card's tiles over its state (a HomeOutstandingCardState): money to collect beside money to
// pay, 12 apart, each a metric tile or, while its side loads, a placeholder exactly as high. A side whose
// read failed shows "—". A tap opens that side's full report.
Row {
    id: tiles
    objectName: "home-os-tiles"
    property var state: null
    readonly property real tileWidth: Math.max(0, (width - 12) / 2)
    width: parent ? parent.width : 390
    spacing: 12

    Repeater {
        model: tiles.state ? tiles.state.tiles : [{ key: "home-money-collect", pending: true }, { key: "home-money-pay", pending: true }]
        Item {
            id: place
            required property var modelData
            required property int index
            readonly property bool collect: index === 0
            objectName: modelData.key
            width: tiles.tileWidth
            height: modelData.pending ? skeleton.height : metric.height
            HomeMoneyTileSkeleton {
                id: skeleton
                objectName: "home-money-tile-skeleton"
                visible: place.modelData.pending
                width: parent.width
            }
            MetricCard {
                id: metric
                visible: !place.modelData.pending
                width: parent.width
                iconSvg: place.collect ? HomeMoney.icon("people", "#16A34A") : HomeMoney.walletRed()
                iconBackground: place.collect ? (DashKit.dark ? "#1A4D32" : "#ECFDF5") : (DashKit.dark ? "#4D1F1F" : "#FEF2F2")
                label: place.modelData.label || ""
                value: place.modelData.failed ? "" : (place.modelData.value || "")
                unit: place.modelData.failed ? "" : (place.modelData.unit || "")
                failed: !!place.modelData.failed
                // A failed tile says so in its basis line.
                basisText: place.modelData.failed ? "could not be loaded" : (place.modelData.basis || "")
                tapAction: function() { tiles.state.openReport(place.collect ? "receivable" : "payable") }
            }
        }
    }
}
