pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Velmora
import Velmora.Report
import Velmora.Final.Shared
import Velmora.QbKit
import Velmora.Final.Loading
import Velmora.Final.Sales

// "Sales vouchers": the vouchers behind one figure or row, searched and paged, each opening as recorded.
//   selection (JSON text), kind, drillKey, companyName, call, loadingMessages (the opener's prepared set, or none).
SalesPage {
    id: screen
    objectName: "finalSalesDrillScreen"
    title: viewState.title
    property alias screenState: viewState
    property string selection
    property string kind
    property string drillKey
    property string companyName
    property var call: undefined
    property var loadingMessages: undefined

    FinalSalesDrillState { id: viewState }
    Component.onCompleted: viewState.open({ selection: selection, kind: kind, drillKey: drillKey, companyName: companyName, call: call,
                                              loadingMessages: loadingMessages })

    SalesNote { text: viewState.periodText }
    SalesCard {
        visible: viewState.hasReply
        VText { objectName: "sales-drill-amount"; text: viewState.amountCompact; color: AppColors.ink; font.pixelSize: 28 * AppTypography.scale; font.weight: Font.Bold }
        SalesNote { text: viewState.amountExact }
        SalesNote { text: viewState.basis }
        Repeater { model: viewState.notes; delegate: SalesNote { required property string modelData; text: modelData } }
    }
    TextField {
        objectName: "sales-drill-search"
        width: parent.width
        placeholderText: "Search these vouchers"
        inputMethodHints: Qt.ImhNoPredictiveText
        font.pixelSize: 14 * AppTypography.scale
        color: AppColors.ink
        placeholderTextColor: AppColors.muted
        background: Rectangle { radius: 8; color: AppColors.card; border.color: parent.activeFocus ? AppColors.accent : AppColors.border }
        onTextEdited: viewState.setSearch(text)
    }
    BoundLoader {
        // Made only while a read is on its way: leaving gives its message back to the deck.
        active: viewState.reading
        visible: active
        width: parent.width
        sourceComponent: LoadingMessagePanel {
            objectName: "sales-drill-loading"
            width: parent ? parent.width : 0
            label: "Preparing supporting Sales vouchers…"
            topic: "sales"
            companyGuid: viewState.companyGuid
            fromDate: viewState.fromYmd
            toDate: viewState.toYmd
            prepared: viewState.loadingMessages
            compact: true
        }
    }
    SalesReadFailure { visible: viewState.failed; message: "Sales could not be read. Please try again."; onRetry: viewState.retry() }
    SalesNote { objectName: "sales-drill-empty"; visible: text !== ""; text: viewState.emptyNote }
    Repeater {
        model: viewState.cards
        delegate: Item {
            id: card
            required property string key
            required property string title
            required property string summary
            required property string date
            required property string amountLabel
            required property string amount
            required property bool canOpen
            required property bool customerLink
            required property int index
            objectName: key
            width: parent ? parent.width : 0
            height: face.height
            // The card opens the voucher; its customer's name, above it, the customer.
            VTapArea { enabled: card.canOpen; onTapped: viewState.openCard(card.index) }
            SalesCard {
                id: face
                spacing: 4
                VText {
                    objectName: card.key + "-customer"
                    width: Math.min(parent.width, implicitWidth)
                    wrapMode: Text.Wrap
                    text: card.title
                    color: card.customerLink ? AppColors.accent : AppColors.ink
                    font.pixelSize: 14.5 * AppTypography.scale
                    font.weight: Font.DemiBold
                    VTapArea { enabled: card.customerLink; onTapped: viewState.openCustomer(card.index) }
                }
                VText { width: parent.width; wrapMode: Text.Wrap; text: card.summary; color: AppColors.ink; font.pixelSize: 13 * AppTypography.scale }
                SalesNote { text: card.date }
                Row {
                    width: parent.width
                    VText { width: parent.width * 0.45; wrapMode: Text.Wrap; text: card.amountLabel; color: AppColors.muted; font.pixelSize: 12 * AppTypography.scale }
                    VText { width: parent.width * 0.55; horizontalAlignment: Text.AlignRight; wrapMode: Text.Wrap; text: card.amount; color: AppColors.ink; font.pixelSize: 14 * AppTypography.scale; font.weight: Font.DemiBold }
                }
                VText { visible: card.canOpen; text: "View recorded voucher"; color: AppColors.accent; font.pixelSize: 13 * AppTypography.scale }
            }
        }
    }
    Item {
        objectName: "sales-drill-more"
        visible: viewState.hasMore
        width: parent.width
        height: 44
        VText { anchors.centerIn: parent; text: "Load more vouchers"; color: viewState.reading ? AppColors.muted : AppColors.accent; font.pixelSize: 14 * AppTypography.scale }
        VTapArea { enabled: !viewState.reading; onTapped: viewState.loadMore() }
    }
}
