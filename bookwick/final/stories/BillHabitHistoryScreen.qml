pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Velmora
import Velmora.Report
import Velmora.Final.Stories

// The paid bills behind a payment-habit estimate: how the habit was measured and each bill of the sample,
// opened to its payments; any bill or payment opens its voucher.
Rectangle {
    id: screen
    objectName: "billHabitHistoryScreen"
    property alias screenState: viewState
    property var request
    property string companyName
    property string party
    property var call
    readonly property var ctx: AppTypography.context
    color: AppColors.page

    BillHabitHistoryScreenState { id: viewState }
    Component.onDestruction: viewState.setShown(false)
    Component.onCompleted: {
        viewState.setShown(true)
        viewState.open({ request: request, companyName: companyName, party: party, call: call })
    }

    component Line: VText {
        width: parent ? parent.width : implicitWidth
        wrapMode: Text.Wrap
        font: AppTypography.reportBody(screen.ctx).font
        color: AppColors.ink
    }
    component Action: Rectangle {
        id: action
        property string label
        signal tapped()
        width: Math.min(parent.width, actionText.implicitWidth + 24)
        height: Math.max(44, actionText.implicitHeight + 12)
        radius: 10
        color: hover.hovered ? AppColors.fill : "transparent"
        activeFocusOnTab: true
        Accessible.role: Accessible.Button
        Accessible.name: label
        Keys.onReturnPressed: tapped()
        VText { id: actionText; anchors.centerIn: parent; text: action.label; font: AppTypography.labelStrong(screen.ctx).font; color: AppColors.accent }
        HoverHandler { id: hover }
        VTapArea { onTapped: action.tapped() }
        VFocusRing {}
    }

    ReportPage {
        id: frame
        anchors.fill: parent
        barItem: PageBar { title: "Bills behind payment habit" }
        reportState: viewState
        inlineStates: true

        Flickable {
            id: page
            anchors.fill: parent
            contentHeight: body.implicitHeight + 32
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            ScrollBar.vertical: ScrollBar {}

            Column {
                id: body
                x: Math.max(16, (page.width - 760) / 2 + 16)
                y: 16
                width: Math.min(page.width - 32, 728)
                spacing: 10

                VText { text: viewState.header.company || ""; font: AppTypography.kicker(screen.ctx).font; color: AppColors.muted }
                Line { text: viewState.header.party || "" }
                VText { text: viewState.header.asOn || ""; font: AppTypography.caption(screen.ctx).font; color: AppColors.muted }
                BusyIndicator { visible: viewState.status === ScreenState.Idle || viewState.status === ScreenState.Loading; running: visible }
                Line { objectName: "habit-note"; visible: viewState.note !== ""; text: viewState.note; color: AppColors.muted }
                RetryAction {
                    objectName: "habit-retry"
                    visible: viewState.status === ScreenState.Failed
                    font: AppTypography.labelStrong(screen.ctx).font
                    color: AppColors.accent
                    hoverFill: AppColors.fill
                    radius: 10
                    onRetried: viewState.retry()
                }

                VText {
                    objectName: "habit-heading"
                    visible: viewState.status === ScreenState.Loaded
                    width: parent.width
                    wrapMode: Text.Wrap
                    text: viewState.heading
                    font: AppTypography.reportSection(screen.ctx).font
                    color: AppColors.ink
                }
                Line { visible: viewState.status === ScreenState.Loaded && text !== ""; text: viewState.line; color: AppColors.muted }
                Repeater { model: viewState.facts; Line { required property string modelData; text: modelData } }

                Repeater {
                    model: viewState.bills
                    delegate: OnbCard {
                        id: card
                        required property int index
                        required property string key
                        required property string title
                        required property bool hasJourney
                        required property var always
                        required property string amount
                        required property string remaining
                        required property string countedDays
                        required property string weightedDays
                        required property bool canOpen
                        required property var payments
                        property bool opened: false
                        objectName: key
                        Column {
                            width: parent.width
                            spacing: 6
                            Item {
                                width: parent.width
                                height: Math.max(44, title.implicitHeight)
                                VText {
                                    id: title
                                    objectName: "habit-bill-title-" + card.index
                                    anchors.verticalCenter: parent.verticalCenter
                                    width: parent.width - 28
                                    wrapMode: Text.Wrap
                                    text: card.title
                                    font: AppTypography.reportName(screen.ctx).font
                                    color: AppColors.ink
                                }
                                VText { anchors.right: parent.right; anchors.verticalCenter: parent.verticalCenter; text: card.opened ? "⌃" : "⌄"; color: AppColors.muted; font.pixelSize: 18 * AppTypography.scale }
                                VTapArea { onTapped: card.opened = !card.opened }
                            }
                            Action { objectName: "habit-bill-journey-" + card.index; visible: card.hasJourney; label: "See due-date journey"; onTapped: viewState.openJourney(card.index) }
                            Repeater { model: card.always; Line { required property string modelData; text: modelData; color: AppColors.muted } }
                            Line { text: card.amount; font: AppTypography.reportExact(screen.ctx).font }
                            Line { visible: card.remaining !== ""; text: "Balance still remaining " + card.remaining; color: AppColors.dangerInk }
                            Line { visible: text !== ""; text: card.countedDays }
                            Column {
                                visible: card.opened
                                width: parent.width
                                spacing: 6
                                Line { visible: text !== ""; text: card.weightedDays }
                                Action { visible: card.canOpen; label: "Open original bill"; onTapped: viewState.openVoucher(card.index, -1) }
                                Line { visible: !card.canOpen; text: "No original bill voucher is available."; color: AppColors.muted }
                                Repeater {
                                    model: card.payments
                                    Column {
                                        id: payment
                                        required property var modelData
                                        required property int index
                                        width: parent.width
                                        spacing: 2
                                        Rectangle { width: parent.width; height: 1; color: AppColors.border }
                                        Line { text: payment.modelData.title; font: AppTypography.reportName(screen.ctx).font }
                                        Line { text: payment.modelData.date + " · " + payment.modelData.amount; color: AppColors.muted }
                                        Line { text: payment.modelData.match; color: AppColors.muted }
                                        Action { visible: payment.modelData.canOpen; label: "Open matched voucher"; onTapped: viewState.openVoucher(card.index, payment.index) }
                                        Line { visible: !payment.modelData.canOpen; text: "The matched voucher is unavailable."; color: AppColors.muted }
                                    }
                                }
                            }
                        }
                    }
                }
                Action { objectName: "habit-show-more"; visible: viewState.canShowMore; label: "Show more bills"; onTapped: viewState.showMore() }
            }
        }
    }
}
