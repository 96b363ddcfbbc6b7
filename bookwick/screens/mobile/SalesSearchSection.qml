pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Velmora
import Velmora.Mobile
import Velmora.WorkspaceKit

// "Search all sales": the field, its note, and under a divider what the state found: names by kind, sale
// bills with "Load more bills", or the sentence of the moment.
Rectangle {
    id: card
    objectName: "sales-universal-search"
    property PhoneSalesDashboardState pageState: null
    property string companyGuid
    property string companyName
    property string fromYmd
    property string toYmd
    property string periodLabel
    property alias searchState: st
    readonly property real s: AppTypography.scale
    radius: 16
    color: AppColors.surface
    border.color: AppColors.line
    implicitHeight: body.implicitHeight + 32

    SalesSearchSectionState {
        id: st
        onReleaseFocus: field.focus = false
        onResultsChanged: if (field.text !== st.text) field.text = st.text
    }
    function feed() { st.setInputs(companyGuid, companyName, fromYmd, toYmd, periodLabel) }
    onCompanyGuidChanged: feed()
    onFromYmdChanged: feed()
    onToYmdChanged: feed()
    Component.onCompleted: {
        if (pageState) pageState.serve(st)
        st.setShown(true)
        feed()
    }
    Component.onDestruction: st.setShown(false)

    Column {
        id: body
        x: 16
        y: 16
        width: parent.width - 32
        spacing: 10
        VText {
            text: "Search all sales"
            font.pixelSize: 12 * card.s
            font.weight: Font.DemiBold
            font.capitalization: Font.AllUppercase
            color: AppColors.textSecondary
        }
        TextField {
            id: field
            objectName: "sales-universal-search-field"
            width: parent.width
            // The hint is drawn below as wrapping text, so a large text scale never cuts it.
            Accessible.description: "Customer, item, state, invoice or date"
            implicitHeight: Math.max(44 * card.s, (text === "" ? hint.implicitHeight : 0) + topPadding + bottomPadding)
            inputMethodHints: Qt.ImhNoPredictiveText | Qt.ImhNoAutoUppercase
            EnterKey.type: Qt.EnterKeySearch
            font.pixelSize: 15 * card.s
            color: AppColors.textPrimary
            rightPadding: clearButton.visible ? 40 : 12
            onTextEdited: st.setText(text)
            onAccepted: st.submit()
            background: Rectangle {
                radius: 10
                color: AppColors.background
                border.color: field.activeFocus ? AppColors.focusRing : AppColors.line
                border.width: field.activeFocus ? 2 : 1
            }
            VText {
                id: hint
                objectName: "sales-universal-search-hint"
                visible: field.text === "" && field.preeditText === ""
                x: field.leftPadding
                y: field.topPadding
                width: field.width - field.leftPadding - field.rightPadding
                text: "Customer, item, state, invoice or date"
                wrapMode: Text.Wrap
                font.pixelSize: field.font.pixelSize
                color: AppColors.mutedText
            }
            Item {
                id: clearButton
                objectName: "sales-universal-search-clear"
                visible: st.clearShown
                anchors.right: parent.right
                width: 40
                height: parent.height
                Accessible.name: "Clear"
                WsIcon { anchors.centerIn: parent; name: "close"; size: 18; color: AppColors.textSecondary }
                VTapArea { onTapped: { field.clear(); st.clear() } }
            }
        }
        VText {
            width: parent.width
            text: "Type part of a name, a bill number or a date. Every word must match; spellings are not corrected."
            wrapMode: Text.Wrap
            font.pixelSize: 12 * card.s
            color: AppColors.textSecondary
        }
        Rectangle {
            visible: st.clearShown && st.results !== SalesSearchSectionState.Nothing
            width: parent.width
            height: 1
            color: AppColors.divider
        }
        // The sentence of the moment (finding, failed, nothing matches, bills by amount).
        Item {
            objectName: st.results === SalesSearchSectionState.AmountNa ? "sales-search-amount-na" : "sales-search-status"
            visible: st.clearShown && st.emptyText !== ""
            width: parent.width
            height: statusText.implicitHeight + 8
            VText {
                id: statusText
                width: parent.width - (amountNa.visible ? amountNa.width + 12 : 0)
                text: st.emptyText
                wrapMode: Text.Wrap
                font.pixelSize: 14 * card.s
                color: AppColors.textSecondary
            }
            DataNaText {
                id: amountNa
                visible: st.results === SalesSearchSectionState.AmountNa
                anchors.right: parent.right
                font.pixelSize: 14 * card.s
                font.weight: Font.DemiBold
                color: AppColors.mutedText
            }
        }
        Column {
            objectName: "sales-search-names"
            visible: st.clearShown && st.results === SalesSearchSectionState.Names
            width: parent.width
            Repeater {
                model: st.names
                delegate: Column {
                    id: columnDelegate
                    required property string rowKey
                    required property string header
                    required property bool divider
                    required property int kind
                    required property string name
                    required property string caption
                    required property int entityIndex
                    width: parent.width
                    spacing: 4
                    Rectangle { visible: columnDelegate.divider; width: parent.width; height: 1; color: AppColors.divider }
                    VText {
                        visible: columnDelegate.header !== ""
                        topPadding: 6
                        text: columnDelegate.header
                        font.pixelSize: 12 * card.s
                        font.weight: Font.DemiBold
                        color: AppColors.textSecondary
                    }
                    Item {
                        objectName: columnDelegate.rowKey
                        width: parent.width
                        height: Math.max(52, nameCol.implicitHeight + 16)
                        WsIcon {
                            id: marker
                            anchors.verticalCenter: parent.verticalCenter
                            name: columnDelegate.kind === 0 ? "person" : columnDelegate.kind === 1 ? "inbox" : "building"
                            size: 20
                            color: AppColors.brand
                        }
                        Column {
                            id: nameCol
                            x: 32
                            width: parent.width - 32 - 24
                            anchors.verticalCenter: parent.verticalCenter
                            VText {
                                width: parent.width
                                text: columnDelegate.name
                                maximumLineCount: 2
                                elide: Text.ElideRight
                                wrapMode: Text.Wrap
                                font.pixelSize: 14 * card.s
                                font.weight: Font.DemiBold
                                color: AppColors.textPrimary
                            }
                            VText {
                                width: parent.width
                                text: columnDelegate.caption
                                wrapMode: Text.Wrap
                                font.pixelSize: 12 * card.s
                                color: AppColors.textSecondary
                            }
                        }
                        WsIcon { anchors.right: parent.right; anchors.verticalCenter: parent.verticalCenter; name: "chevron-right"; size: 18; color: AppColors.mutedText }
                        VTapArea { onTapped: st.openName(columnDelegate.entityIndex) }
                    }
                }
            }
        }
        Column {
            objectName: "sales-search-bills"
            visible: st.clearShown && st.results === SalesSearchSectionState.Bills
            width: parent.width
            spacing: 4
            VText {
                text: st.billHeading
                font.pixelSize: 12 * card.s
                font.weight: Font.DemiBold
                color: AppColors.textSecondary
            }
            Repeater {
                model: st.bills
                delegate: Item {
                    id: itemDelegate
                    required property int index
                    required property string rowKey
                    required property string title
                    required property string caption
                    required property string amount
                    required property bool canOpen
                    objectName: rowKey
                    width: parent.width
                    height: Math.max(52, billCol.implicitHeight + 16)
                    Rectangle { visible: itemDelegate.index > 0; width: parent.width; height: 1; color: AppColors.divider }
                    Column {
                        id: billCol
                        width: parent.width - amountBox.width - 36
                        anchors.verticalCenter: parent.verticalCenter
                        VText { width: parent.width; text: itemDelegate.title; elide: Text.ElideRight; font.pixelSize: 14 * card.s; font.weight: Font.DemiBold; color: AppColors.textPrimary }
                        VText { width: parent.width; text: itemDelegate.caption; wrapMode: Text.Wrap; font.pixelSize: 12 * card.s; color: AppColors.textSecondary }
                    }
                    Item {
                        id: amountBox
                        anchors.right: parent.right
                        anchors.rightMargin: 24
                        anchors.verticalCenter: parent.verticalCenter
                        width: Math.max(amountText.implicitWidth, naMark.implicitWidth)
                        height: amountText.implicitHeight
                        VText { id: amountText; anchors.right: parent.right; visible: itemDelegate.amount !== ""; text: itemDelegate.amount; font.pixelSize: 14 * card.s; color: AppColors.textPrimary }
                        DataNaText { id: naMark; anchors.right: parent.right; visible: itemDelegate.amount === ""; font.pixelSize: 14 * card.s; color: AppColors.mutedText }
                    }
                    WsIcon { visible: itemDelegate.canOpen; anchors.right: parent.right; anchors.verticalCenter: parent.verticalCenter; name: "chevron-right"; size: 18; color: AppColors.mutedText }
                    VTapArea { enabled: itemDelegate.canOpen; visible: itemDelegate.canOpen; onTapped: st.openBill(itemDelegate.index) }
                }
            }
            VButton {
                role: VButton.Secondary
                look: MobileLooks.salesOutlined
                objectName: "sales-search-load-next-bills"
                visible: st.hasMore
                width: parent.width
                active: !st.loadingMore
                text: st.loadingMore ? "Loading" : "Load more bills"
                onTapped: st.loadMore()
            }
        }
    }
}
