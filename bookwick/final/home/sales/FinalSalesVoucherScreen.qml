pragma ComponentBehavior: Bound
import QtQuick
import Velmora
import Velmora.Report
import Velmora.Final.Shared
import Velmora.QbKit
import Velmora.Final.Sales

// "Recorded voucher": one sales voucher as Tally recorded it, block by block.
//   selection (JSON text), voucherGuid, companyName, call.
SalesPage {
    id: screen
    objectName: "finalSalesVoucherScreen"
    title: "Recorded voucher"
    property alias screenState: viewState
    property string selection
    property string voucherGuid
    property string companyName
    property var call: undefined

    FinalSalesVoucherState { id: viewState }
    Component.onCompleted: viewState.open({ selection: selection, voucherGuid: voucherGuid, companyName: companyName, call: call })

    SalesReadFailure { visible: viewState.failed; message: "Sales could not be read. Please try again."; onRetry: viewState.retry() }
    SalesCard { visible: !viewState.hasReply && !viewState.failed; SalesNote { text: "Preparing the recorded voucher…" } }
    SalesCard {
        objectName: "sales-voucher-header"
        visible: viewState.hasReply
        Item {
            width: parent.width
            height: Math.max(voucherTitle.implicitHeight, voucherInfo.height)
            VText { id: voucherTitle; width: parent.width - voucherInfo.width - 4; anchors.verticalCenter: parent.verticalCenter; wrapMode: Text.Wrap; text: viewState.title; color: AppColors.ink; font.pixelSize: 17 * AppTypography.scale; font.weight: Font.DemiBold }
            SalesInformation {
                id: voucherInfo
                key: "sales-voucher-information"
                anchors.right: parent.right
                title: "Recorded voucher"
                notes: viewState.information
            }
        }
        VText {
            objectName: "sales-voucher-customer"
            visible: text !== ""
            width: Math.min(parent.width, implicitWidth)
            wrapMode: Text.Wrap
            text: viewState.customer
            color: viewState.customerLink ? AppColors.accent : AppColors.ink
            font.pixelSize: 14 * AppTypography.scale
            font.weight: Font.DemiBold
            VTapArea { enabled: viewState.customerLink; onTapped: viewState.openCustomer() }
        }
        SalesNote { visible: text !== ""; text: viewState.date }
        SalesNote { text: viewState.basis }
        Repeater { model: viewState.notes; delegate: SalesNote { required property string modelData; text: modelData } }
    }
    Repeater {
        model: viewState.blocks
        delegate: SalesCard {
            id: block
            required property string key
            required property string title
            required property var lines
            required property var fields
            required property string note
            property bool open: false
            objectName: "sales-block-" + key
            spacing: 4
            VText { width: parent.width; wrapMode: Text.Wrap; text: block.title; color: AppColors.ink; font.pixelSize: 15 * AppTypography.scale; font.weight: Font.DemiBold }
            Repeater {
                model: block.lines
                delegate: Row {
                    id: lineDelegate
                    required property var modelData
                    width: block.width - 32
                    VText { width: parent.width * 0.5; wrapMode: Text.Wrap; text: lineDelegate.modelData.label; color: AppColors.muted; font.pixelSize: 13 * AppTypography.scale }
                    VText { width: parent.width * 0.5; horizontalAlignment: Text.AlignRight; wrapMode: Text.Wrap; text: lineDelegate.modelData.value; color: AppColors.ink; font.pixelSize: 13 * AppTypography.scale }
                }
            }
            SalesNote { visible: block.note !== ""; text: block.note }
            Item {
                visible: block.note === ""
                width: parent.width
                height: 36
                VText { anchors.verticalCenter: parent.verticalCenter; text: (block.open ? "▾ " : "▸ ") + "All recorded fields"; color: AppColors.accent; font.pixelSize: 12.5 * AppTypography.scale }
                VTapArea { onTapped: block.open = !block.open }
            }
            Repeater {
                model: block.open ? block.fields : []
                delegate: Item {
                    id: fieldDelegate
                    required property var modelData
                    width: block.width - 32
                    height: modelData.kind === 2 ? 9 : fieldRow.implicitHeight + 4
                    Rectangle { visible: fieldDelegate.modelData.kind === 2; y: 4; width: parent.width; height: 1; color: AppColors.border }
                    Row {
                        id: fieldRow
                        visible: fieldDelegate.modelData.kind !== 2
                        width: parent.width
                        VText { width: fieldDelegate.modelData.kind === 0 ? parent.width * 0.5 : parent.width; wrapMode: Text.Wrap; text: fieldDelegate.modelData.kind === 3 ? fieldDelegate.modelData.value : fieldDelegate.modelData.label; color: fieldDelegate.modelData.kind === 1 ? AppColors.ink : AppColors.muted; font.pixelSize: 12.5 * AppTypography.scale; font.weight: fieldDelegate.modelData.kind === 1 ? Font.Bold : Font.Normal }
                        VText { visible: fieldDelegate.modelData.kind === 0; width: parent.width * 0.5; horizontalAlignment: Text.AlignRight; wrapMode: Text.Wrap; text: fieldDelegate.modelData.value; color: AppColors.ink; font.pixelSize: 12.5 * AppTypography.scale }
                    }
                }
            }
        }
    }
}
