pragma ComponentBehavior: Bound
import QtQuick
import Velmora
import Velmora.Onboarding
import Velmora.OnboardingKit

// Tour card: two headline figures and the areas of the books, three by three.
MobTourCard {
    id: card
    objectName: "tourCard-modules"
    gap: 13
    Row {
        id: kpis
        spacing: 10
        height: Math.max(sales.height, receivables.height)
        MobTourTile {
            id: sales
            width: (kpis.width - 10) / 2
            height: Math.max(implicitHeight, receivables.implicitHeight)
            radius: 14
            Column {
                spacing: 3
                OnbText { text: "Net sales"; textStyle: AppTypography.text(11, { color: AppColors.tourGrey }) }
                OnbText { text: "₹ 4.82 Cr"; textStyle: AppTypography.text(18, { weight: 700, color: AppColors.brand }) }
            }
        }
        MobTourTile {
            id: receivables
            width: (kpis.width - 10) / 2
            height: Math.max(implicitHeight, sales.implicitHeight)
            radius: 14
            Column {
                spacing: 3
                OnbText { text: "Receivables"; textStyle: AppTypography.text(11, { color: AppColors.tourGrey }) }
                OnbText { text: "₹ 1.96 Cr"; textStyle: AppTypography.text(18, { weight: 700, color: AppColors.tourInk }) }
            }
        }
    }
    Column {
        id: grid
        spacing: 8
        readonly property var areas: [
            [["Debtors", "people", AppColors.brand, AppColors.tourBrandTint],
             ["Creditors", "lorry", AppColors.tourViolet, AppColors.tourVioletTint],
             ["Bank", "bank", AppColors.positiveGreen, AppColors.tourGreenTint]],
            [["Cash", "wallet", AppColors.tourAmber, AppColors.tourAmberTint],
             ["Stock", "box", AppColors.brand, AppColors.tourBrandTint],
             ["Sales", "trend-up", AppColors.positiveGreen, AppColors.tourGreenTint]],
            [["Purchases", "cart", AppColors.tourViolet, AppColors.tourVioletTint],
             ["GST", "receipt", AppColors.brand, AppColors.tourBrandTint],
             ["Payroll", "person-check", AppColors.tourAmber, AppColors.tourAmberTint]]
        ]
        Repeater {
            model: grid.areas
            Row {
                id: gridRow
                required property var modelData
                spacing: 8
                width: grid.width
                // As high as the tallest chip of the row.
                readonly property real tallest: Math.max(c0.implicitHeight, c1.implicitHeight, c2.implicitHeight)
                MobTourAreaChip { id: c0; area: gridRow.modelData[0]; width: (gridRow.width - 16) / 3; height: gridRow.tallest }
                MobTourAreaChip { id: c1; area: gridRow.modelData[1]; width: (gridRow.width - 16) / 3; height: gridRow.tallest }
                MobTourAreaChip { id: c2; area: gridRow.modelData[2]; width: (gridRow.width - 16) / 3; height: gridRow.tallest }
            }
        }
    }
    OnbText {
        text: "+ 4 more — loans, fixed assets, expenses, capital"
        textStyle: AppTypography.text(11, { color: AppColors.tourGrey })
        wrapMode: Text.Wrap
    }
}
