import QtQuick
import Velmora
import Velmora.Report
import Velmora.Final.QuestionBank

// An answer laid out from the Qb views: the hero, a list card of five ranked rows with a "Load more"
// footer, a note and a summary figure.
Rectangle {
    id: host
    color: AppColors.page
    property int loads: 0
    property var tapped: []

    readonly property var people: [
        { name: "SHARMA TRADING COMPANY PRIVATE LIMITED", value: "₹4.12 L", fraction: 1, detail: "9 open bills · oldest 124 days", group: "Sundry Debtors — West" },
        { name: "Patil Hardware & Sons", value: "₹2.75 L", fraction: 0.667, detail: "4 open bills", group: null },
        { name: "KONKAN MILLS OF THE NORTH", value: "₹98,450", fraction: 0.239, detail: null, group: null },
        { name: "Gupta Agencies", value: "-₹12,000", fraction: 0.029, detail: "Credit balance", group: null },
        { name: "Mehta Electricals", value: "₹0", fraction: 0, detail: null, group: "Sundry Debtors — North" }
    ]

    Flickable {
        id: flick
        objectName: "qbGalleryScroll"
        anchors.fill: parent
        contentWidth: width
        contentHeight: column.implicitHeight + 32
        clip: true

        Column {
            id: column
            x: 16
            y: 16
            width: flick.width - 32
            spacing: 12

            QbHero {
                family: "Receivables"
                wording: "Who owes us the most right now?"
                figure: QbKit.summaryFigure(1234567.89, null)
                exact: "₹12,34,567.89"
                basisLine: "Outstanding on open sales bills, less credit balances"
                period: "As on 31-Mar-2025"
                lines: ["Overdue more than 90 days ₹4,12,300.50", "Credit balances -₹12,000.00", "Customers with open bills 42"]
                note: "Bills settled after the period end are still counted as open on this date."
            }

            QbListCard {
                objectName: "qbGalleryList"
                title: "Top customers by amount owed"
                trailing: VText {
                    readonly property var style: AppTypography.reportBody(AppTypography.context)
                    text: "5 of 42"
                    font: style.font
                    color: style.color
                }
                footer: VButton {
                    role: VButton.Footer
                    width: parent ? parent.width : implicitWidth
                    font: AppTypography.reportAction(AppTypography.context, AppColors.accent).font
                    color: AppColors.accent
                    objectName: "qbGalleryLoadMore"
                    text: "Load more"
                    onTapped: { host.loads += 1 }
                }
                Repeater {
                    model: host.people
                    delegate: QbRankedRow {
                        required property var modelData
                        required property int index
                        rank: index + 1
                        name: modelData.name
                        valueText: modelData.value
                        fraction: modelData.fraction
                        detail: modelData.detail
                        group: modelData.group
                        expense: index === 3
                        tappable: index < 2
                        onTapped: host.tapped = host.tapped.concat([modelData.name])
                    }
                }
            }

            QbNote {
                objectName: "qbGalleryNote"
                text: "Amounts are the open balances of bills on the date shown. A customer with a credit balance owes nothing and is listed with a minus sign."
            }

            OnbCard {
                QbSummaryMoney {
                    objectName: "qbGallerySummary"
                    value: -250000
                    unit: 1
                    showExact: true
                }
            }

            QbListCard {
                objectName: "qbGalleryEmptyList"
                title: "Customers without a bill"
                QbNote { text: "No entry in this group in this period." }
            }
        }
    }
}
