import QtQuick
import Velmora
import Velmora.Report
import Velmora.QbKit
import Velmora.Final.Payables

// A lane page as the supplier lane pages build it: the frame with a control, a line with an amount, a line
// with a value text, and two cards, one that opens and one that does not.
LaneFrame {
    id: page
    property int taps: 0
    property int retries: 0
    title: "Bills older than 90 days"
    question: "Which bills are older than 90 days?"
    companyName: "Sahyadri Traders"
    onRetried: retries++
    controls: Rectangle { objectName: "lane-control"; height: 44; color: "transparent"
                          VText { anchors.verticalCenter: parent.verticalCenter; text: "As on 31-Mar-2024"; color: AppColors.ink } }
    LaneLine { objectName: "line-amount"; label: "Total of these bills"; amount: "₹12,34,567.89" }
    LaneLine { objectName: "line-value"; label: "Terms"; value: "30 days"; amount: "₹1.00" }
    LaneCard {
        elementKey: "older-bill-pb1-1"
        tapAction: function() { page.taps++ }
        VText { text: "Bill T/1"; font: AppTypography.reportName(AppTypography.context).font; color: AppColors.ink }
        LaneLine { label: "Bill date 01-Dec-2023 · 121 days"; amount: "₹5,000.00" }
    }
    LaneCard {
        elementKey: "older-bill--1"
        VText { text: "Bill OB/7"; font: AppTypography.reportName(AppTypography.context).font; color: AppColors.ink }
        QbNote { width: parent.width; text: "Opening balance: no original voucher." }
    }
}
