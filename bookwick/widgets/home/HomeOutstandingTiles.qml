pragma ComponentBehavior: Bound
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
        // Two waiting tiles until there is a state.
        model: tiles.state ? tiles.state.tiles : 2
        Item {
            id: place
            required property var model
            required property int index
            readonly property var tile: tiles.state ? model
                                                    : ({ key: index === 0 ? "home-money-collect" : "home-money-pay", pending: true })
            readonly property bool collect: index === 0
            objectName: tile.key
            width: tiles.tileWidth
            height: tile.pending ? skeleton.height : metric.height
            HomeMoneyTileSkeleton {
                id: skeleton
                objectName: "home-money-tile-skeleton"
                visible: place.tile.pending
                width: parent.width
            }
            MetricCard {
                id: metric
                visible: !place.tile.pending
                width: parent.width
                iconSvg: place.collect ? HomeMoney.icon("people", AppColors.positiveGreen) : HomeMoney.walletRed()
                iconBackground: place.collect ? AppColors.iconBgGreen : AppColors.iconBgRed
                label: place.tile.label || ""
                value: place.tile.failed ? "" : (place.tile.value || "")
                unit: place.tile.failed ? "" : (place.tile.unit || "")
                failed: !!place.tile.failed
                // A failed tile says so in its basis line.
                basisText: place.tile.failed ? "could not be loaded" : (place.tile.basis || "")
                tapAction: function() { tiles.state.openReport(place.collect ? "receivable" : "payable") }
            }
        }
    }
}
