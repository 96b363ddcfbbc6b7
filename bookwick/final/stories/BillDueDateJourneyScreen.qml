pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Velmora
import Velmora.Report
import Velmora.Final.Shared
import Velmora.Final.Stories

// One open bill's dates at one report date: status, the amount open, the milestones, why the date is what
// it is, the paid bills behind a habit and the original voucher. A voucher of several references is
// resolved first: one opens at once, several are listed.
Rectangle {
    id: screen
    objectName: "billDueDateJourneyScreen"
    property alias screenState: viewState
    property var journey
    property string companyName
    property string companyGuid
    property string party
    property string reference
    property string asOn
    property string amount
    property string voucherGuid
    property var call
    property var voucherAction
    readonly property var ctx: AppTypography.context
    color: AppColors.page

    BillDueDateJourneyScreenState { id: viewState }
    Component.onDestruction: viewState.setShown(false)
    Component.onCompleted: {
        viewState.setShown(true)
        viewState.open({ journey: journey, companyName: companyName, companyGuid: companyGuid,
                                            party: party, reference: reference, asOn: asOn, amount: amount,
                                            voucherGuid: voucherGuid, call: call,
                                            voucherAction: voucherAction })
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
        barItem: PageBar { title: "Bill due date journey" }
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
                VText { width: parent.width; wrapMode: Text.Wrap; text: viewState.header.bill || ""; font: AppTypography.reportTitle(screen.ctx).font; color: AppColors.ink }
                VText { text: viewState.header.asOn || ""; font: AppTypography.caption(screen.ctx).font; color: AppColors.muted }

                // The lookup of separate references.
                BusyIndicator { visible: viewState.mode === BillDueDateJourneyScreenState.Resolving; running: visible }
                Line { objectName: "due-journey-note"; visible: viewState.note !== "" && viewState.mode !== BillDueDateJourneyScreenState.Journey; text: viewState.note }
                Repeater {
                    model: viewState.mode === BillDueDateJourneyScreenState.References ? viewState.references : []
                    delegate: Rectangle {
                        id: reference
                        required property string title
                        required property string subtitle
                        required property int index
                        objectName: "due-journey-reference-" + index
                        width: body.width
                        height: Math.max(52, refColumn.implicitHeight + 16)
                        radius: 12
                        color: AppColors.card
                        border.color: AppColors.border
                        Column {
                            id: refColumn
                            x: 12
                            anchors.verticalCenter: parent.verticalCenter
                            width: parent.width - 24
                            Line { text: reference.title; font: AppTypography.reportName(screen.ctx).font }
                            VText { visible: text !== ""; text: reference.subtitle; font: AppTypography.caption(screen.ctx).font; color: AppColors.muted }
                        }
                        VTapArea { onTapped: viewState.openReference(reference.index) }
                    }
                }
                RetryAction {
                    objectName: "due-journey-retry"
                    visible: viewState.mode === BillDueDateJourneyScreenState.LookupFailed
                    font: AppTypography.labelStrong(screen.ctx).font
                    color: AppColors.accent
                    hoverFill: AppColors.fill
                    radius: 10
                    onRetried: viewState.retry()
                }

                // The journey itself.
                Column {
                    visible: viewState.mode === BillDueDateJourneyScreenState.Journey
                    width: parent.width
                    spacing: 10
                    VText {
                        objectName: "due-journey-status"
                        width: parent.width
                        wrapMode: Text.Wrap
                        text: viewState.statusText
                        font: AppTypography.reportName(screen.ctx).font
                        color: viewState.overdue ? AppColors.dangerInk : AppColors.ink
                    }
                    Column {
                        visible: viewState.amountText !== ""
                        VText { text: viewState.amountText; font: AppTypography.hero(screen.ctx, 30).font; color: AppColors.ink }
                        VText { text: "Amount remaining"; font: AppTypography.caption(screen.ctx).font; color: AppColors.muted }
                    }
                    Line {
                        objectName: "due-journey-reason"
                        visible: !viewState.hasJourney
                        text: "The due-date explanation is not available for this bill. Refresh the report and try again."
                    }
                    VText { objectName: "due-journey-basis"; visible: viewState.hasJourney && text !== ""; text: viewState.basisText; font: AppTypography.caption(screen.ctx).font; color: AppColors.muted }
                    Column {
                        width: parent.width
                        Repeater {
                            model: viewState.milestones
                            delegate: Item {
                                id: milestone
                                required property string key
                                required property string date
                                required property string title
                                required property bool current
                                required property bool upcoming
                                required property bool nextUpcoming
                                required property bool last
                                objectName: key
                                width: body.width
                                height: point.implicitHeight + (milestone.last ? 0 : 22)
                                BillJourneyRail {
                                    anchors.fill: parent
                                    current: milestone.current
                                    upcoming: milestone.upcoming
                                    nextUpcoming: milestone.nextUpcoming
                                    last: milestone.last
                                    border: AppColors.border
                                    accent: AppColors.accent
                                    muted: AppColors.muted
                                    card: AppColors.card
                                }
                                Column {
                                    id: point
                                    x: 24
                                    width: parent.width - 24
                                    spacing: 5
                                    VText { text: milestone.date; font: AppTypography.caption(screen.ctx).font; color: AppColors.muted }
                                    Line { text: milestone.title; font: AppTypography.reportName(screen.ctx).font }
                                }
                            }
                        }
                    }
                    Action {
                        objectName: "due-journey-why"
                        visible: viewState.hasJourney
                        label: "Why this date?"
                        onTapped: why.open()
                    }
                    Action {
                        objectName: "due-journey-paid-bills"
                        visible: viewState.hasHabitHistory
                        label: "See bills behind this payment habit"
                        onTapped: viewState.openPaidBills()
                    }
                    Column {
                        visible: (viewState.history.lines || []).length > 0
                        width: parent.width
                        spacing: 4
                        VText { text: "Payment history behind this estimate"; font: AppTypography.reportName(screen.ctx).font; color: AppColors.ink }
                        Repeater { model: viewState.history.lines || []; Line { required property string modelData; text: modelData; color: AppColors.muted } }
                        Repeater {
                            model: viewState.historyInvoices
                            Column {
                                id: paidBill
                                required property string title
                                required property string detail
                                width: parent.width
                                Line { text: paidBill.title }
                                VText { visible: text !== ""; text: paidBill.detail; font: AppTypography.caption(screen.ctx).font; color: AppColors.muted }
                            }
                        }
                    }
                    Line { visible: text !== ""; text: viewState.missingHistoryText; color: AppColors.muted }
                }
                Line { objectName: "due-journey-voucher-note"; visible: text !== "" && viewState.mode !== BillDueDateJourneyScreenState.Resolving; text: viewState.voucherText; color: AppColors.muted }
                Action {
                    objectName: "due-journey-voucher"
                    visible: viewState.canOpenVoucher && viewState.mode !== BillDueDateJourneyScreenState.Resolving
                    label: "Open original voucher"
                    onTapped: viewState.openVoucher()
                }
            }
        }
    }

    // "Why this date?": the server's reasons line by line.
    Popup {
        id: why
        objectName: "due-journey-why-sheet"
        parent: Overlay.overlay
        modal: true
        width: parent ? parent.width : 0
        height: parent ? parent.height * 0.8 : 0
        y: parent ? parent.height - height : 0
        padding: 16
        background: Rectangle { color: AppColors.card; radius: 16 }
        Flickable {
            anchors.fill: parent
            contentHeight: whyColumn.implicitHeight
            clip: true
            Column {
                id: whyColumn
                width: parent.width
                spacing: 10
                Rectangle { anchors.horizontalCenter: parent.horizontalCenter; width: 36; height: 4; radius: 2; color: AppColors.border }
                Item {
                    width: parent.width
                    height: 44
                    VText { anchors.verticalCenter: parent.verticalCenter; text: "Why this date?"; font: AppTypography.reportTitle(screen.ctx).font; color: AppColors.ink }
                    Action { anchors.right: parent.right; label: "Close"; onTapped: why.close() }
                }
                Repeater {
                    model: viewState.whyLines
                    Line {
                        required property string lineText
                        required property string key
                        required property string kind
                        objectName: key
                        text: lineText
                        font: kind === "heading" ? AppTypography.reportName(screen.ctx).font : AppTypography.reportBody(screen.ctx).font
                        color: kind === "note" ? AppColors.muted : AppColors.ink
                    }
                }
            }
        }
    }
}
