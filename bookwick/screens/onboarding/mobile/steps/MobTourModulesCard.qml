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
                OnbText { text: "Net sales"; textStyle: AppTypography.text(11, { color: MobTourTones.grey }) }
                OnbText { text: "₹ 4.82 Cr"; textStyle: AppTypography.text(18, { weight: 700, color: MobTourTones.brand }) }
            }
        }
        MobTourTile {
            id: receivables
            width: (kpis.width - 10) / 2
            height: Math.max(implicitHeight, sales.implicitHeight)
            radius: 14
            Column {
                spacing: 3
                OnbText { text: "Receivables"; textStyle: AppTypography.text(11, { color: MobTourTones.grey }) }
                OnbText { text: "₹ 1.96 Cr"; textStyle: AppTypography.text(18, { weight: 700, color: MobTourTones.ink }) }
            }
        }
    }
    Column {
        id: grid
        spacing: 8
        readonly property var areas: [
            [["Debtors", "people", MobTourTones.brand, MobTourTones.brandTint],
             ["Creditors", "lorry", MobTourTones.violet, MobTourTones.violetTint],
             ["Bank", "bank", MobTourTones.green, MobTourTones.greenTint]],
            [["Cash", "wallet", MobTourTones.amber, MobTourTones.amberTint],
             ["Stock", "box", MobTourTones.brand, MobTourTones.brandTint],
             ["Sales", "trend-up", MobTourTones.green, MobTourTones.greenTint]],
            [["Purchases", "cart", MobTourTones.violet, MobTourTones.violetTint],
             ["GST", "receipt", MobTourTones.brand, MobTourTones.brandTint],
             ["Payroll", "person-check", MobTourTones.amber, MobTourTones.amberTint]]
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
        textStyle: AppTypography.text(11, { color: MobTourTones.grey })
        wrapMode: Text.Wrap
    }
}
