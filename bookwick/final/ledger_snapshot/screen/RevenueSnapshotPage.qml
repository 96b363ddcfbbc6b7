pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Velmora
import Velmora.Report
import Velmora.QbKit
import Velmora.Final.LedgerSnapshot
import Velmora.Final.Shared

// A sales or purchase ledger, or its root group, over a period: the net as booked, the period's bars (tap one
// for its exact amount), the movement rows or the group's breakup, the member ledgers, and the door to the
// statement or the group's entries. SalesSnapshotScreen and PurchaseSnapshotScreen only pick the side.
Rectangle {
    id: screen
    property bool purchase: false
    property alias screenState: viewState
    property string companyGuid
    property string ledgerGuid
    property string groupGuid
    property string fromDate
    property string toDate
    property string fromYmd
    property string toYmd
    property string companyName
    property string ledgerName
    property string label
    property var rpc
    property var call
    property var api
    property var revenueApi
    property var dateApi
    readonly property real s: AppTypography.scale
    readonly property real bodyWidth: Math.min(width, 640) - 32
    readonly property real bodyX: (width - bodyWidth) / 2
    readonly property string k: viewState.keyPrefix
    // The purchase period box stacks its dates when narrow or at large text.
    readonly property bool widePeriod: !purchase || (bodyWidth - 24 >= 300 && AppTypography.scale <= 1.3)
    color: AppColors.background

    RevenueSnapshotScreenState { id: viewState; purchase: screen.purchase; chartWidth: screen.bodyWidth - 32; textScale: AppTypography.scale }
    PageDialogHost { page: screen; screenState: viewState }
    Component.onCompleted: {
        var p = { companyGuid: companyGuid, fromDate: fromDate, toDate: toDate, fromYmd: fromYmd, toYmd: toYmd,
                  companyName: companyName, ledgerName: ledgerName, label: label, rpc: rpc, call: call, api: api,
                  revenueApi: revenueApi, dateApi: dateApi }
        if (groupGuid !== "") p.groupGuid = groupGuid
        else p.ledgerGuid = ledgerGuid
        viewState.open(p)
    }
    Component.onDestruction: viewState.cancel()

    ReportPage {
        id: frame
        anchors.fill: parent
        barItem: PageBar { title: viewState.appTitle }
        reportState: viewState
        inlineStates: true

        Flickable {
            anchors.fill: parent
            contentHeight: body.implicitHeight + 32
            clip: true
            Column {
                id: body
                x: screen.bodyX
                y: 16
                width: screen.bodyWidth
                spacing: 12

                VText { width: parent.width; wrapMode: Text.WordWrap; text: viewState.companyName; color: AppColors.textSecondary
                        font.pixelSize: 12 * screen.s }
                VText { objectName: screen.k + "name"; width: parent.width; wrapMode: Text.WordWrap; text: viewState.shownName
                        font.pixelSize: 20 * screen.s; font.bold: true }
                VText { width: parent.width; wrapMode: Text.WordWrap; text: viewState.subtitle; color: AppColors.textSecondary
                        font.pixelSize: 14 * screen.s }

                Rectangle {
                    objectName: screen.k + "period-box"
                    width: parent.width
                    height: periodFlow.implicitHeight + 24
                    radius: 12
                    color: AppColors.surface
                    border.color: AppColors.divider
                    Flow {
                        id: periodFlow
                        x: 12
                        y: 12
                        width: parent.width - 24
                        spacing: 8
                        VText { visible: screen.widePeriod; text: viewState.periodText; font.pixelSize: 14 * screen.s
                                width: Math.min(implicitWidth, periodFlow.width - changeButton.width - 8); wrapMode: Text.WordWrap }
                        VText { objectName: "purchase-period-from"; visible: !screen.widePeriod; text: viewState.fromText; font.pixelSize: 14 * screen.s }
                        VText { visible: !screen.widePeriod; text: "to"; font.pixelSize: 14 * screen.s; color: AppColors.textSecondary }
                        VText { objectName: "purchase-period-to"; visible: !screen.widePeriod; text: viewState.toText; font.pixelSize: 14 * screen.s }
                        Item { visible: !screen.widePeriod; width: periodFlow.width; height: 1 }
                        VButton { id: changeButton; objectName: screen.k + "change-period"; text: "Change"; onTapped: viewState.changePeriod()
                                  role: VButton.Secondary; look: FinalLooks.boxAction }
                    }
                }

                BusyIndicator { visible: viewState.status === ScreenState.Loading || viewState.status === ScreenState.Idle
                                running: visible; anchors.horizontalCenter: parent.horizontalCenter }

                Column {
                    objectName: screen.k + "unavailable"
                    width: parent.width
                    spacing: 8
                    visible: viewState.status === ScreenState.Failed || viewState.status === ScreenState.Empty
                    VText { objectName: screen.k + "unavailable-text"; width: parent.width; wrapMode: Text.WordWrap
                            text: viewState.unavailableText; font.pixelSize: 14 * screen.s }
                    VButton { objectName: screen.k + "retry"; text: "Retry"; onTapped: viewState.retry()
                              role: VButton.Secondary; look: FinalLooks.boxAction }
                }

                Column {
                    width: parent.width
                    spacing: 12
                    visible: viewState.available
                    Rectangle {
                        width: parent.width
                        height: card.implicitHeight + 32
                        radius: 16
                        color: AppColors.surface
                        border.color: AppColors.divider
                        Column {
                            id: card
                            x: 16
                            y: 16
                            width: parent.width - 32
                            spacing: 8
                            Item {
                                width: parent.width
                                height: Math.max(heading.implicitHeight, 40)
                                VText { id: heading; anchors.verticalCenter: parent.verticalCenter; width: parent.width - 48
                                        wrapMode: Text.WordWrap; text: viewState.heading; font.bold: true; font.pixelSize: 16 * screen.s }
                                Item {
                                    objectName: screen.k + "information"
                                    visible: viewState.hasInformation
                                    anchors.right: parent.right
                                    width: 40
                                    height: 40
                                    Accessible.role: Accessible.Button
                                    Accessible.name: "How these figures are read"
                                    VText { anchors.centerIn: parent; text: "ⓘ"; color: AppColors.brandInk; font.pixelSize: 20 * screen.s }
                                    HoverHandler { id: infoHover }
                                    VToolTip { text: "How these figures are read"; visible: infoHover.hovered }
                                    VTapArea { anchors.fill: parent; onTapped: viewState.showInformation() }
                                }
                            }
                            VText { objectName: screen.k + "net-hero"; width: parent.width; wrapMode: Text.WrapAnywhere; text: viewState.netCompact
                                    font.pixelSize: 34 * screen.s; font.bold: true }
                            QbExactAmount { objectName: screen.k + "net-exact"; width: parent.width; wrap: true; text: viewState.netExact }
                            VText { objectName: screen.k + "basis"; width: parent.width; wrapMode: Text.WordWrap; visible: text !== ""
                                    text: viewState.basisLine; color: AppColors.textSecondary; font.pixelSize: 14 * screen.s }
                            VText { objectName: screen.k + "chart-heading"; text: viewState.chartHeading; font.bold: true; font.pixelSize: 16 * screen.s }
                            VText { objectName: screen.k + "no-entries"; visible: !viewState.hasPoints; text: "No entries in this period"
                                    font.pixelSize: 14 * screen.s; color: AppColors.textSecondary }
                            RevenueBarsChart { visible: viewState.hasPoints; width: parent.width; chartState: viewState; s: screen.s
                                               onPicked: index => viewState.selectBar(index) }
                            VText { objectName: screen.k + "hint"; visible: viewState.hasPoints; width: parent.width; wrapMode: Text.WordWrap
                                    text: viewState.hint; font.pixelSize: 14 * screen.s; color: AppColors.textSecondary }
                            Rectangle { width: parent.width; height: 1; color: AppColors.divider }
                            Item {
                                objectName: "sales-breakup"
                                visible: viewState.groupMode && !screen.purchase
                                width: parent.width
                                height: visible ? Math.max(40, breakupLabel.implicitHeight + 16) : 0
                                Accessible.role: Accessible.Button
                                Accessible.name: "Sales breakup"
                                VText { id: breakupLabel; anchors.verticalCenter: parent.verticalCenter
                                        text: (viewState.breakupOpen ? "▾  " : "▸  ") + "Sales breakup"; font.pixelSize: 15 * screen.s }
                                VTapArea { anchors.fill: parent; onTapped: viewState.toggleBreakup() }
                            }
                            Repeater {
                                model: (!viewState.groupMode || screen.purchase || viewState.breakupOpen) ? viewState.figures : null
                                delegate: Column {
                                    id: figureRow
                                    required property int index
                                    required property string key
                                    required property string label
                                    required property string value
                                    required property bool plain
                                    width: card.width
                                    spacing: 8
                                    LedgerMovementPair {
                                        bound: true
                                        wideFirst: true
                                        objectName: screen.k + "figure-" + figureRow.key
                                        width: parent.width
                                        lead: VText { text: figureRow.label; wrapMode: Text.WordWrap; font.pixelSize: 14 * screen.s }
                                        figure: QbExactAmount { width: Math.min(implicitWidth, card.width); prominent: true; wrap: true
                                                                text: figureRow.value; align: Text.AlignRight }
                                    }
                                    Rectangle { width: parent.width; height: 1; color: AppColors.divider
                                                visible: screen.purchase || figureRow.index < viewState.figures.count - 1 }
                                }
                            }
                            VText { visible: text !== ""; width: parent.width; wrapMode: Text.WordWrap; text: viewState.note
                                    color: AppColors.textSecondary; font.pixelSize: 13 * screen.s }
                        }
                    }
                    Rectangle {
                        objectName: screen.k + "members-card"
                        visible: viewState.groupMode
                        width: parent.width
                        height: members.implicitHeight + 16
                        radius: 16
                        color: AppColors.surface
                        border.color: AppColors.divider
                        Column {
                            id: members
                            x: 16
                            y: 8
                            width: parent.width - 32
                            Item {
                                objectName: screen.purchase ? "purchase-breakup" : "sales-members"
                                width: parent.width
                                height: Math.max(40, membersLabel.implicitHeight + 16)
                                Accessible.role: Accessible.Button
                                Accessible.name: screen.purchase ? "Purchase ledgers" : "Sales ledgers"
                                VText { id: membersLabel; anchors.verticalCenter: parent.verticalCenter
                                        text: ((screen.purchase ? viewState.breakupOpen : viewState.membersOpen) ? "▾  " : "▸  ")
                                              + (screen.purchase ? "Purchase ledgers" : "Sales ledgers"); font.pixelSize: 15 * screen.s }
                                VText { objectName: "purchase-ledger-count"; anchors.right: parent.right; anchors.verticalCenter: parent.verticalCenter
                                        visible: screen.purchase; text: viewState.ledgerCountText; font.pixelSize: 14 * screen.s
                                        color: AppColors.textSecondary }
                                VTapArea { anchors.fill: parent; onTapped: viewState.toggleMembers() }
                            }
                            readonly property bool open: screen.purchase ? viewState.breakupOpen : viewState.membersOpen
                            ProgressBar { visible: members.open && viewState.membersLoading; indeterminate: true; width: parent.width }
                            VButton { objectName: "sales-members-retry"; visible: members.open && viewState.membersFailed
                                      role: VButton.Secondary; look: FinalLooks.boxAction
                                      width: Math.min(implicitWidth, parent.width); wrap: true
                                      text: "Could not load ledgers. Retry"; onTapped: viewState.retryMembers() }
                            VText { visible: members.open && !screen.purchase && viewState.membersEmpty; text: "No sales ledgers"
                                    font.pixelSize: 14 * screen.s; color: AppColors.textSecondary; height: implicitHeight + 12 }
                            Repeater {
                                model: members.open ? viewState.members : null
                                delegate: Column {
                                    id: member
                                    required property string guid
                                    required property string name
                                    required property string exact
                                    width: members.width
                                    Rectangle { width: parent.width; height: 1; color: AppColors.divider }
                                    Item {
                                        objectName: screen.k + "member-" + member.guid
                                        width: parent.width
                                        height: memberPair.implicitHeight + 16
                                        Accessible.role: Accessible.Button
                                        Accessible.name: member.exact === "" ? member.name : member.name + ", " + member.exact
                                        LedgerMovementPair {
                                            id: memberPair
                                            bound: true
                                            wideFirst: true
                                            y: 8
                                            width: parent.width - 24
                                            lead: VText { text: member.name; wrapMode: Text.WordWrap; font.pixelSize: 14 * screen.s }
                                            figure: QbExactAmount { width: Math.min(implicitWidth, memberPair.width); visible: member.exact !== ""
                                                                    prominent: true; wrap: true; text: member.exact; align: Text.AlignRight }
                                        }
                                        VText { anchors.right: parent.right; anchors.verticalCenter: parent.verticalCenter; text: "›"
                                                color: AppColors.brandInk; font.pixelSize: 18 * screen.s }
                                        VTapArea { anchors.fill: parent; onTapped: viewState.openMember(member.guid) }
                                    }
                                }
                            }
                        }
                    }
                    VButton { objectName: screen.k + "open-ledger"; text: "Open ledger  ›"; onTapped: viewState.openLedgerTapped()
                              look: FinalLooks.linkAction }
                }
            }
        }
    }
}
