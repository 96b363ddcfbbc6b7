pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Velmora
import Velmora.Final.LedgerSnapshot
import Velmora.Final.Shared

// One income ledger or group over a period: the net income as booked, a bar a month (tap for its exact
// amount), the group's member ledgers, and the door to the ledger's statement or the group's entries.
Rectangle {
    id: screen
    objectName: "incomeSnapshotScreen"
    property alias screenState: viewState
    property string companyGuid
    property string ledgerGuid
    property string rootGroupGuid
    property string groupGuid
    property string fromDate
    property string toDate
    property string fromYmd
    property string toYmd
    property string companyName
    property string ledgerName
    property string label
    property string rootGroupName
    property var rpc
    property var call
    property var api
    property var incomeApi
    property var dateApi
    readonly property real s: AppTypography.scale
    readonly property real bodyWidth: Math.min(width, 640) - 32
    readonly property real bodyX: (width - bodyWidth) / 2
    readonly property bool wide: bodyWidth - 32 >= 300 && AppTypography.scale <= 1.3
    color: AppColors.background

    IncomeSnapshotScreenState { id: viewState; chartWidth: screen.bodyWidth - 32; textScale: AppTypography.scale }
    PageDialogHost { page: screen; screenState: viewState }
    Component.onCompleted: {
        var p = { companyGuid: companyGuid, fromDate: fromDate, toDate: toDate, fromYmd: fromYmd, toYmd: toYmd,
                  companyName: companyName, ledgerName: ledgerName, label: label, rootGroupName: rootGroupName,
                  rpc: rpc, call: call, api: api, incomeApi: incomeApi, dateApi: dateApi }
        if (ledgerGuid !== "") p.ledgerGuid = ledgerGuid
        if (rootGroupGuid !== "") p.rootGroupGuid = rootGroupGuid
        if (groupGuid !== "") p.groupGuid = groupGuid
        viewState.open(p)
    }
    Component.onDestruction: viewState.cancel()

    ReportPage {
        id: frame
        anchors.fill: parent
        barItem: PageBar { title: "Income snapshot" }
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
                VText { objectName: "incomeName"; width: parent.width; wrapMode: Text.WordWrap; text: viewState.currentName
                        font.pixelSize: 20 * screen.s; font.bold: true }
                VText { objectName: "incomeGroupLine"; width: parent.width; wrapMode: Text.WordWrap; visible: text !== ""
                        text: viewState.groupLine; color: AppColors.textSecondary; font.pixelSize: 14 * screen.s }

                Rectangle {
                    objectName: "incomePeriodBox"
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
                        VText { visible: screen.wide; text: viewState.periodText; font.pixelSize: 14 * screen.s
                                width: Math.min(implicitWidth, periodFlow.width - changeButton.width - 8); wrapMode: Text.WordWrap
                                anchors.verticalCenter: undefined }
                        VText { objectName: "income-period-from"; visible: !screen.wide; text: viewState.fromText; font.pixelSize: 14 * screen.s }
                        VText { visible: !screen.wide; text: "to"; font.pixelSize: 14 * screen.s; color: AppColors.textSecondary }
                        VText { objectName: "income-period-to"; visible: !screen.wide; text: viewState.toText; font.pixelSize: 14 * screen.s }
                        Item { visible: !screen.wide; width: periodFlow.width; height: 1 }
                        VButton { id: changeButton; objectName: "incomeChangePeriod"; text: "Change"; onTapped: viewState.changePeriod()
                                  role: VButton.Secondary; look: FinalLooks.boxAction }
                    }
                }

                BusyIndicator { visible: viewState.status === ScreenState.Loading || viewState.status === ScreenState.Idle
                                running: visible; anchors.horizontalCenter: parent.horizontalCenter }

                Column {
                    objectName: "incomeFailure"
                    width: parent.width
                    spacing: 8
                    visible: viewState.status === ScreenState.Failed || viewState.status === ScreenState.Empty
                    VText { objectName: "incomeFailureText"; width: parent.width; wrapMode: Text.WordWrap; text: viewState.failureText
                            font.pixelSize: 14 * screen.s }
                    VButton { objectName: "incomeRetry"; text: "Retry"; onTapped: viewState.retry()
                              role: VButton.Secondary; look: FinalLooks.boxAction }
                }

                Column {
                    width: parent.width
                    spacing: 12
                    visible: viewState.status === ScreenState.Loaded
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
                                height: Math.max(netHeading.implicitHeight, infoButton.height)
                                VText { id: netHeading; anchors.verticalCenter: parent.verticalCenter; text: "Net income"; font.bold: true
                                        font.pixelSize: 16 * screen.s }
                                Item {
                                    id: infoButton
                                    objectName: "income-information"
                                    anchors.right: parent.right
                                    width: 40
                                    height: 40
                                    Accessible.role: Accessible.Button
                                    Accessible.name: "How these figures are read"
                                    VText { anchors.centerIn: parent; text: "ⓘ"; color: AppColors.brandInk; font.pixelSize: 20 * screen.s }
                                    VTapArea { anchors.fill: parent; onTapped: viewState.showInformation() }
                                }
                            }
                            VText { objectName: "incomeNetHero"; width: parent.width; wrapMode: Text.WrapAnywhere; text: viewState.netCompact
                                    font.pixelSize: 34 * screen.s; font.bold: true }
                            VText { objectName: "incomeNetExact"; width: parent.width; wrapMode: Text.WrapAnywhere; text: viewState.netExact
                                    font.pixelSize: 14 * screen.s }
                            VText { width: parent.width; wrapMode: Text.WordWrap; text: "As booked · credits less debits"
                                    color: AppColors.textSecondary; font.pixelSize: 14 * screen.s }
                            VText { width: parent.width; wrapMode: Text.WordWrap; visible: text !== ""; text: viewState.coverageNote
                                    color: AppColors.textSecondary; font.pixelSize: 13 * screen.s }
                            VText { text: "Month by month"; font.bold: true; font.pixelSize: 16 * screen.s }
                            VText { objectName: "incomeNoEntries"; visible: !viewState.hasMonths; text: "No entries in this period"
                                    font.pixelSize: 14 * screen.s; color: AppColors.textSecondary }
                            Item {
                                id: chartBox
                                objectName: "incomeChart"
                                visible: viewState.hasMonths
                                width: parent.width
                                height: (viewState.chart.height || 0) + 8 + monthNames.height
                                readonly property real axisWidth: viewState.chart.axisWidth || 56
                                Repeater {
                                    model: 3
                                    delegate: VText {
                                        required property int index
                                        width: chartBox.axisWidth - 4
                                        y: viewState.chart.shown ? viewState.chart.labelY[index] : 0
                                        text: viewState.chart.shown ? viewState.chart.labels[index] : ""
                                        font.pixelSize: 11 * screen.s; color: AppColors.textSecondary; elide: Text.ElideRight
                                    }
                                }
                                Item {
                                    id: plot
                                    x: chartBox.axisWidth
                                    width: parent.width - chartBox.axisWidth
                                    height: viewState.chart.height || 0
                                    LedgerBarsItem { objectName: "incomeBarsPlot"; anchors.fill: parent; plot: viewState.plot
                                                     gridColor: AppColors.divider }
                                    Repeater {
                                        model: viewState.bars
                                        delegate: Item {
                                            id: slot
                                            required property int index
                                            required property string key
                                            required property string spoken
                                            required property real slotX
                                            required property real slotWidth
                                            required property bool picked
                                            objectName: slot.key
                                            x: slot.slotX
                                            width: slot.slotWidth
                                            height: plot.height
                                            Accessible.role: Accessible.Button
                                            Accessible.name: slot.spoken
                                            Accessible.checked: slot.picked
                                            VTapArea { anchors.fill: parent; onTapped: viewState.selectMonth(slot.index) }
                                        }
                                    }
                                }
                                Item {
                                    id: monthNames
                                    x: chartBox.axisWidth
                                    y: plot.height + 8
                                    width: plot.width
                                    height: 16 * screen.s
                                    Repeater {
                                        model: viewState.chart.timeLabels || []
                                        delegate: VText {
                                            required property var modelData
                                            x: modelData.right ? monthNames.width - implicitWidth : Math.min(modelData.x, monthNames.width - implicitWidth)
                                            text: modelData.text
                                            font.pixelSize: 11 * screen.s; color: AppColors.textSecondary
                                        }
                                    }
                                }
                            }
                            VText { objectName: "incomeTapLine"; visible: viewState.hasMonths; width: parent.width; wrapMode: Text.WordWrap
                                    text: viewState.tapLine; font.pixelSize: 14 * screen.s; color: AppColors.textSecondary }
                        }
                    }
                    Rectangle {
                        objectName: "incomeMembersCard"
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
                                objectName: "income-breakup"
                                width: parent.width
                                height: Math.max(40, breakupLabel.implicitHeight + 16)
                                Accessible.role: Accessible.Button
                                Accessible.name: "Income ledgers"
                                VText { id: breakupLabel; anchors.verticalCenter: parent.verticalCenter
                                        text: (viewState.membersOpen ? "▾  " : "▸  ") + "Income ledgers"; font.pixelSize: 15 * screen.s }
                                VText { objectName: "incomeMemberCount"; anchors.right: parent.right; anchors.verticalCenter: parent.verticalCenter
                                        text: viewState.memberCountText; font.pixelSize: 14 * screen.s; color: AppColors.textSecondary }
                                VTapArea { anchors.fill: parent; onTapped: viewState.toggleMembers() }
                            }
                            Repeater {
                                model: viewState.membersOpen ? viewState.members : null
                                delegate: Column {
                                    id: member
                                    required property string guid
                                    required property string name
                                    required property string exact
                                    width: members.width
                                    Rectangle { width: parent.width; height: 1; color: AppColors.divider }
                                    Item {
                                        objectName: "income-member-" + member.guid
                                        width: parent.width
                                        height: memberPair.height + 16
                                        Accessible.role: Accessible.Button
                                        Accessible.name: member.name + ", " + member.exact
                                        Flow {
                                            id: memberPair
                                            y: 8
                                            width: parent.width - 24
                                            spacing: 12
                                            VText { text: member.name; width: Math.min(implicitWidth, memberPair.width); wrapMode: Text.WordWrap
                                                    font.pixelSize: 14 * screen.s }
                                            VText { text: member.exact; font.pixelSize: 14 * screen.s; font.bold: true }
                                        }
                                        VText { anchors.right: parent.right; anchors.verticalCenter: parent.verticalCenter; text: "›"
                                                color: AppColors.brandInk; font.pixelSize: 18 * screen.s }
                                        VTapArea { anchors.fill: parent; onTapped: viewState.openMember(member.guid) }
                                    }
                                }
                            }
                        }
                    }
                    VButton { objectName: "income-open-ledger"; text: "Open ledger  ›"; onTapped: viewState.openLedger()
                              look: FinalLooks.linkAction }
                }
            }
        }
    }
}
