import QtQuick
import Velmora
import Velmora.Onboarding
import Velmora.OnboardingKit

// Tour card: what is likely in hand at month end, from what comes in and what goes out.
MobTourCard {
    id: card
    objectName: "tourCard-cashFlow"
    gap: 9
    MobTourCardHead { title: "Cash next month"; note: "September 2026" }
    MobTourTile {
        fillTone: AppColors.tourBrandTint
        radius: 16
        pad: 14
        Column {
            spacing: 4
            OnbText {
                width: parent.width
                text: "Likely in hand on 30 Sep"
                textStyle: AppTypography.text(11.5, { weight: 600, color: AppColors.brandDeep })
                wrapMode: Text.Wrap
            }
            Item {
                width: parent.width
                height: Math.max(hero.implicitHeight, upChip.height)
                OnbText {
                    id: hero
                    anchors.verticalCenter: parent.verticalCenter
                    width: parent.width - upChip.width - 8
                    text: "₹ 46.0 L"
                    textStyle: AppTypography.text(34, { weight: 700, color: AppColors.brandDeep })
                    elide: Text.ElideRight
                    maximumLineCount: 1
                }
                Rectangle {
                    id: upChip
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    radius: 999
                    color: AppColors.tourGreenTint
                    width: upRow.width + 16
                    height: upRow.height + 8
                    Row {
                        id: upRow
                        anchors.centerIn: parent
                        spacing: 4
                        MobGlyph { anchors.verticalCenter: parent.verticalCenter; name: "trend-up"; size: 13; color: AppColors.positiveGreen }
                        OnbText { text: "₹ 24.0 L up"; textStyle: AppTypography.text(11, { weight: 700, color: AppColors.positiveGreen }) }
                    }
                }
            }
            OnbText {
                width: parent.width
                text: "From ₹ 22.0 L in hand today"
                textStyle: AppTypography.text(11, { color: AppColors.brand })
                wrapMode: Text.Wrap
            }
        }
    }
    Row {
        id: columns
        spacing: 10
        height: Math.max(inColumn.implicitHeight, outColumn.implicitHeight)
        MobTourFlowColumn {
            id: inColumn
            width: (columns.width - 10) / 2
            height: columns.height
            label: "Coming in"
            icon: "arrow-down-left"
            tone: AppColors.positiveGreen
            total: "₹ 1.42 Cr"
            lines: [["Customers", "₹ 1.18 Cr"], ["Advances", "₹ 18.0 L"], ["Other receipts", "₹ 6.0 L"]]
        }
        MobTourFlowColumn {
            id: outColumn
            width: (columns.width - 10) / 2
            height: columns.height
            label: "Going out"
            icon: "arrow-up-right"
            tone: AppColors.negativeRed
            total: "₹ 1.18 Cr"
            lines: [["Suppliers", "₹ 76.0 L"], ["Salaries", "₹ 22.0 L"], ["GST & TDS", "₹ 20.0 L"]]
        }
    }
    MobTourTile {
        fillTone: AppColors.tourWhite
        bordered: true
        radius: 13
        pad: 11
        Item {
            height: Math.max(16, note.implicitHeight)
            MobGlyph { id: infoIcon; anchors.verticalCenter: parent.verticalCenter; name: "info"; size: 15; color: AppColors.tourGrey }
            OnbText {
                id: note
                x: 22
                width: parent.width - x
                anchors.verticalCenter: parent.verticalCenter
                text: "From bills and dues already in your books."
                textStyle: AppTypography.text(11.5, { color: AppColors.tourGrey })
                wrapMode: Text.Wrap
            }
        }
    }
}
