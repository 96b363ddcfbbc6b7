import QtQuick
import Velmora
import Velmora.Report

// The report kit's small views together on a report screen, for a person to look at in both themes and
// text scales.
OnbReportScreen {
    id: root
    title: "Money to collect"
    subtitle: "Customers who owe you, as on 30 Apr 2025, compared with last month"
    readonly property bool twoColumns: width >= 1000
    readonly property real columnWidth: twoColumns ? (width - 48 - 16) / 2 : width - 48
    property alias rowCountMenu: rowCount

    Flow {
        x: 24
        y: 24
        width: root.width - 48
        spacing: 16

        Column {
            width: root.columnWidth
            spacing: 16
            OnbCard {
                objectName: "heroCard"
                OnbDataCrossfade {
                    width: parent.width
                    dataKey: "2025-04"
                    delegate: Component {
                        Column {
                            width: parent.width
                            spacing: 8
                            OnbHeroLabel { label: "Sales this month" }
                            OnbHeroFigure { objectName: "heroFigure"; value: 12345678 }
                            Flow {
                                width: parent.width
                                spacing: 8
                                Repeater {
                                    model: [-4.2, 0, 12.5]
                                    OnbDeltaChip { objectName: "galleryChip"; change: modelData; basis: "last month" }
                                }
                            }
                            OnbBasisLine { width: parent.width; text: "Based on 214 sales invoices, 1 Apr to 30 Apr" }
                        }
                    }
                }
            }
            OnbCard {
                objectName: "rankCard"
                Column {
                    width: parent.width
                    spacing: 14
                    OnbKicker { label: "Top customers" }
                    Repeater {
                        model: [
                            { name: "SUNRISE TRADERS", amount: 4200000, share: 0.62 },
                            { name: "GUPTA WHOLESALE AND DISTRIBUTION COMPANY OF NORTHERN INDIA", amount: 1850000, share: 0.27 },
                            { name: "M/S. NEW-AGE & CO", amount: 640000, share: 0.09 },
                            { name: "Small Retail", amount: 1200, share: 0 }
                        ]
                        OnbRankRow {
                            index: model.index
                            count: 4
                            name: modelData.name
                            amount: modelData.amount
                            share: modelData.share
                        }
                    }
                    // The row-count menu sits at the foot, so its open menu covers none of the rows.
                    Item {
                        width: parent.width
                        height: Math.max(seeAll.height, rowCount.height)
                        OnbTextAction { id: seeAll; label: "See all customers"; anchors.verticalCenter: parent.verticalCenter }
                        OnbRowCountMenu {
                            id: rowCount
                            objectName: "galleryRowCount"
                            anchors.right: parent.right
                            anchors.verticalCenter: parent.verticalCenter
                            total: 30
                            shown: 10
                        }
                    }
                }
            }
        }

        Column {
            width: root.columnWidth
            spacing: 16
            OnbCard {
                objectName: "switchCard"
                Column {
                    width: parent.width
                    spacing: 12
                    OnbKicker { label: "Rank by" }
                    OnbPillToggle {
                        options: ["biggest", "oldest"]
                        label: (o) => o === "biggest" ? "Biggest" : "Oldest"
                        selected: "biggest"
                    }
                    OnbKicker { label: "Period" }
                    OnbSegmented {
                        reportStyle: true
                        values: ["m", "q", "y"]
                        labels: ["Month", "Quarter", "Year"]
                        value: "q"
                    }
                    OnbSegmented {
                        scrollable: true
                        values: [1, 2, 3, 4]
                        labels: ["All ledgers", "Customers", "Suppliers", "Bank accounts"]
                        value: 1
                    }
                    OnbSegmented {
                        stacked: true
                        reportStyle: true
                        values: ["a", "b"]
                        labels: ["Compare with last year", "Compare with previous period"]
                        value: "b"
                    }
                    OnbChartLegend {
                        family: OnbKit.Income
                        kind: OnbKit.Bar
                        label: "FY 2024-25"
                        compareLabel: "FY 2023-24"
                    }
                    OnbChartLegend {
                        family: OnbKit.Expense
                        kind: OnbKit.Line
                        label: "This quarter"
                        compareLabel: "Same quarter last year"
                    }
                }
            }
            OnbCard {
                OnbEmpty { width: parent.width; text: "No purchases in this period." }
            }
        }
    }
}
