pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Velmora

// The action bar: the bill total above, the buttons in one row or stacked as the state decides, and the
// line below (a text or a text button).
Rectangle {
    id: bar
    objectName: "voucher.bar"
    required property var viewState
    readonly property real s: AppTypography.scale
    visible: viewState.barShown
    color: AppColors.background
    implicitHeight: visible ? content.implicitHeight + 24 : 0

    Rectangle { width: parent.width; height: 1; color: AppColors.line }

    Column {
        id: content
        x: 16
        y: 12
        width: parent.width - 32
        spacing: 8

        Item {
            objectName: "bar.total.edit"
            visible: bar.viewState.barTotalShown
            width: parent.width
            height: visible ? Math.max(40, totalCol.implicitHeight + 10) : 0
            VText {
                anchors.left: parent.left
                anchors.verticalCenter: parent.verticalCenter
                text: bar.viewState.barTotalLabel
                font.pixelSize: 14.5 * bar.s
                font.weight: Font.DemiBold
                color: AppColors.brandInk
            }
            Column {
                id: totalCol
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                VText {
                    objectName: "bar.total"
                    anchors.right: parent.right
                    text: bar.viewState.barTotal
                    font.pixelSize: 21 * bar.s
                    font.weight: Font.ExtraBold
                    color: AppColors.textPrimary
                }
                VText {
                    objectName: "bar.wasTotal"
                    visible: text !== ""
                    anchors.right: parent.right
                    text: bar.viewState.barWasTotal
                    font.pixelSize: 13 * bar.s
                    color: AppColors.textSecondary
                }
            }
            TapHandler { onTapped: bar.viewState.sheets.openBillTotal() }
        }
        VText {
            objectName: "bar.total.pending"
            visible: text !== ""
            width: parent.width
            wrapMode: Text.Wrap
            text: bar.viewState.barTotalPending
            font.pixelSize: 13.5 * bar.s
            font.weight: Font.DemiBold
            color: AppColors.dangerFg
        }

        // The settlement page's totals, side by side or on two lines, and the plan's first error.
        Flow {
            visible: bar.viewState.barToBills !== ""
            width: parent.width
            spacing: 14
            VText {
                objectName: "settlement.allocated"
                text: "To bills " + bar.viewState.barToBills
                font.pixelSize: 14.5 * bar.s
                font.weight: Font.Bold
                color: AppColors.textPrimary
            }
            VText {
                objectName: "settlement.balance"
                text: "On account " + bar.viewState.barOnAccount
                font.pixelSize: 14.5 * bar.s
                color: AppColors.textBody
            }
        }
        VText {
            objectName: "settlement.error"
            visible: text !== ""
            width: parent.width
            wrapMode: Text.Wrap
            text: bar.viewState.barSettleError
            font.pixelSize: 13.5 * bar.s
            font.weight: Font.DemiBold
            color: AppColors.warningInk
        }

        Flow {
            id: row
            width: parent.width
            spacing: bar.viewState.barStacked ? 8 : 10
            flow: Flow.LeftToRight
            Repeater {
                model: bar.viewState.barButtons
                delegate: VButton {
                    required property var model
                    objectName: model.key
                    look: model.primary ? PromptLooks.primary : PromptLooks.secondary
                    text: model.label
                    active: !!model.enabled && !bar.viewState.settling
                    iconName: model.arrow ? "arrow" : ""
                    busy: model.spinning
                    readonly property bool wide: model.primary || model.expand
                    readonly property int count: bar.viewState.barButtons.count
                    width: {
                        if (bar.viewState.barStacked || count === 1) return row.width
                        // a width-limited secondary takes at most 168, the free-width ones share the rest
                        let limited = 0, free = 0
                        for (let i = 0; i < count; ++i) {
                            const b = bar.viewState.barButtons.get(i)
                            if (b.primary || b.expand) ++free
                            else limited += Math.min(168, row.width)
                        }
                        const rest = row.width - limited - 10 * (count - 1)
                        return wide ? rest / Math.max(1, free) : Math.min(168, row.width)
                    }
                    onTapped: bar.viewState.tapBar(model.key)
                }
            }
        }

        Item {
            visible: bar.viewState.barBelow !== ""
            width: parent.width
            height: visible ? Math.max(36, belowText.implicitHeight + 8) : 0
            VText {
                id: belowText
                objectName: bar.viewState.barBelowKey
                anchors.centerIn: parent
                width: Math.min(implicitWidth, parent.width)
                elide: Text.ElideRight
                text: bar.viewState.barBelow
                font.pixelSize: 13.5 * bar.s
                font.weight: bar.viewState.barBelowKey === "voucher.orType" ? Font.Medium : Font.Bold
                color: bar.viewState.barBelowKey === "voucher.orType" || bar.viewState.settling ? AppColors.textSecondary : AppColors.brandInk
            }
            TapHandler {
                enabled: bar.viewState.barBelowKey !== "voucher.orType" && !bar.viewState.settling
                onTapped: bar.viewState.tapBelow()
            }
        }
    }
}
