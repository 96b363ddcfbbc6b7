pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Velmora
import Velmora.Report
import Velmora.QbKit
import Velmora.Final.Shared
import Velmora.Final.CustomerPosition

// "Overdue position": how one customer's overdue amount moved between two dates, with the open exposure
// and the bills behind the movement.
//   companyGuid, companyName, fromYmd, toYmd, ledgerGuid, customer / customerName, call / api / rpc.
Rectangle {
    id: screen
    objectName: "customerOverdueMovementScreen"
    property alias screenState: viewState
    property string companyGuid
    property string companyName
    property string fromYmd
    property string toYmd
    property string ledgerGuid
    property string customer
    property string customerName
    property var call
    property var api
    property var rpc
    readonly property var ctx: AppTypography.context
    readonly property real bodyWidth: Math.min(screen.width, 720) - 32
    readonly property real bodyX: (screen.width - bodyWidth) / 2
    readonly property color toneColor: viewState.tone === CustomerOverdueMovementScreenState.Improved
                                       ? AppColors.base(OnbKit.Income)
                                       : viewState.tone === CustomerOverdueMovementScreenState.Worsened
                                         ? AppColors.dangerInk : AppColors.muted
    // The same tone as text: the family's green in a shade that reads on the page.
    readonly property color toneInk: viewState.tone === CustomerOverdueMovementScreenState.Improved
                                     ? AppColors.deltaColor(OnbKit.Income, 1) : screen.toneColor
    color: AppColors.page
    // A colour blended toward the card's by t.
    function towardCard(c, t) {
        const k = AppColors.card
        return Qt.rgba(c.r + (k.r - c.r) * t, c.g + (k.g - c.g) * t, c.b + (k.b - c.b) * t, 1)
    }

    CustomerOverdueMovementScreenState {
        id: viewState
        layoutWidth: screen.width
        textScale: AppTypography.scale
    }
    PageDialogHost { page: screen; screenState: viewState }
    Component.onCompleted: {
        viewState.open({ companyGuid: companyGuid, companyName: companyName, fromYmd: fromYmd, toYmd: toYmd,
                         ledgerGuid: ledgerGuid, customer: customer, customerName: customerName, call: call,
                         api: api, rpc: rpc })
        Later.call(viewState.start)
    }
    Component.onDestruction: viewState.setShown(false)

    ReportPage {
        id: frame
        anchors.fill: parent
        reportState: viewState
        statesOverBar: true
        defaultFailed: false
        barItem: PageBar { look: QbLooks.bar; title: "Overdue position"; titleName: "overdue-movement-title"; titleLines: 2; color: AppColors.card }
        loadingShown: viewState.body === CustomerOverdueMovementScreenState.Loading
        failedShown: viewState.body === CustomerOverdueMovementScreenState.Failed
        emptyShown: viewState.body === CustomerOverdueMovementScreenState.NoCustomer
        loadedShown: viewState.body === CustomerOverdueMovementScreenState.Report
                     || viewState.body === CustomerOverdueMovementScreenState.Unavailable
        loadingContent: BusyIndicator {
            objectName: "overdue-movement-loading"
            anchors.centerIn: parent
            running: viewState.body === CustomerOverdueMovementScreenState.Loading
            visible: running
        }
        failedContent: RetryPrompt {
            readonly property var sentenceStyle: AppTypography.style("reportBody", AppTypography.context, undefined, undefined,
                                                                  undefined, Font.Normal)
            anchors.centerIn: parent
            width: screen.bodyWidth
            spacing: 12
            text: "Overdue position could not be read."
            textName: "overdue-movement-failed"
            textFont: sentenceStyle.font
            textColor: sentenceStyle.color
            actionName: "overdue-movement-retry"
            actionLook: FinalLooks.retryBox
            onRetried: viewState.retry()
        }
        emptyContent: VButton {
            alignment: Qt.AlignHCenter; padding: 12; labelInset: 4; minHeight: 48
            wrap: true; horizontalAlignment: Text.AlignHCenter
            textStyle: AppTypography.style("labelStrong", AppTypography.context, undefined, undefined, undefined, Font.Normal)
            color: AppColors.accent; inactiveColor: AppColors.muted
            objectName: "overdue-choose-customer"
            anchors.centerIn: parent
            text: "Choose customer"
            onTapped: viewState.chooseCustomer()
        }

        Flickable {
            id: list
            objectName: "overdue-movement-report"
            anchors.fill: parent
            clip: true
            contentHeight: report.height + 34
            Column {
                id: report
                x: screen.bodyX
                y: 16
                width: screen.bodyWidth
                spacing: 18

                // identity
                Column {
                    width: parent.width
                    spacing: 0
                    StyledText { role: "caption"; width: parent.width; wrapMode: Text.Wrap; text: viewState.companyName }
                    Item {
                        objectName: "overdue-movement-customer"
                        width: parent.width
                        height: Math.max(48, customerRow.implicitHeight)
                        Row {
                            id: customerRow
                            width: parent.width
                            spacing: 6
                            StyledText {
                                id: customerText
                                role: "title"; size: 27
                                width: Math.min(implicitWidth, parent.width - 24)
                                wrapMode: Text.Wrap
                                text: viewState.customerName
                            }
                            StyledText { role: "title"; text: "▾"; anchors.verticalCenter: customerText.verticalCenter }
                        }
                        VTapArea { Accessible.name: "Change customer"; onTapped: viewState.chooseCustomer() }
                    }
                    Item { width: 1; height: 12 }
                    FinalComparisonDateControl {
                        objectName: "overdue-movement-period"
                        width: parent.width
                        asOn: true
                        compare: true
                        selection: viewState.mainSelection
                        comparison: viewState.comparisonSelection
                        onMainChosen: (period) => viewState.applyMain(period)
                        onComparisonChosen: (period) => viewState.applyComparison(period)
                    }
                }

                OnbEmpty {
                    objectName: "overdue-movement-unavailable"
                    visible: viewState.body === CustomerOverdueMovementScreenState.Unavailable
                    width: parent.width
                    text: viewState.unavailableText
                }

                // headline
                Column {
                    visible: viewState.body === CustomerOverdueMovementScreenState.Report
                    width: parent.width
                    spacing: 12
                    StyledText {
                        objectName: "overdue-headline"
                        role: "hero"; size: 27
                        width: parent.width
                        wrapMode: Text.Wrap
                        text: viewState.headline
                    }
                    StyledText {
                        objectName: "open-exposure-headline"
                        visible: text !== ""
                        role: "caption"
                        width: parent.width
                        wrapMode: Text.Wrap
                        text: viewState.exposureHeadline
                    }
                    StyledText {
                        objectName: "overdue-headline-caption"
                        visible: text !== ""
                        role: "caption"
                        width: parent.width
                        wrapMode: Text.Wrap
                        text: viewState.headlineCaption
                    }
                }

                // positions
                Column {
                    visible: viewState.body === CustomerOverdueMovementScreenState.Report
                    width: parent.width
                    spacing: 12
                    Rectangle { width: parent.width; height: 1; color: AppColors.border }
                    Item {
                        width: parent.width
                        height: Math.max(44, changeLabel.implicitHeight)
                        StyledText {
                            id: overdueTitle
                            role: "rowName"
                            anchors.verticalCenter: parent.verticalCenter
                            text: "Overdue"
                        }
                        Item {
                            objectName: "overdue-rule-info"
                            x: overdueTitle.width + 4
                            width: 44; height: 44
                            anchors.verticalCenter: parent.verticalCenter
                            StyledText { anchors.centerIn: parent; role: "caption"; text: "ⓘ"; size: 18 }
                            VToolTip { text: "Overdue rule"; visible: ruleHover.hovered; delay: 500 }
                            HoverHandler { id: ruleHover }
                            VTapArea { Accessible.name: "Overdue rule"; onTapped: viewState.showRule() }
                        }
                        StyledText {
                            id: changeLabel
                            objectName: "overdue-comparison"
                            anchors.right: parent.right
                            anchors.verticalCenter: parent.verticalCenter
                            width: Math.min(implicitWidth, parent.width - overdueTitle.width - 56)
                            horizontalAlignment: Text.AlignRight
                            wrapMode: Text.Wrap
                            role: viewState.changeText === "Not flagged" ? "caption" : "labelStrong"
                            color: viewState.changeText === "Not flagged" ? AppColors.muted : screen.toneInk
                            text: viewState.changeText
                        }
                    }
                    Item { width: 1; height: 6 }
                    Grid {
                        width: parent.width
                        columns: viewState.stacked ? 1 : 2
                        columnSpacing: 18
                        rowSpacing: 12
                        readonly property real cell: viewState.stacked ? width : (width - 18) / 2
                        PositionCard { width: parent.cell; position: viewState.latest; latestCard: true; keyPart: "latest" }
                        Rectangle { visible: viewState.stacked; width: parent.cell; height: 1; color: AppColors.border }
                        PositionCard { width: parent.cell; position: viewState.earlier; latestCard: false; keyPart: "earlier" }
                    }
                }

                // trend
                Column {
                    objectName: "overdue-two-date-trend"
                    visible: viewState.body === CustomerOverdueMovementScreenState.Report
                    width: parent.width
                    spacing: 12
                    Flow {
                        width: parent.width
                        spacing: 12
                        StyledText { role: "reportSection"; text: "Overdue movement" }
                        StyledText { role: "reportChart"; text: "Selected dates only" }
                    }
                    OverdueTrendItem {
                        objectName: "overdue-trend-line"
                        width: parent.width
                        height: 68
                        drawable: viewState.trendDrawable
                        earlierValue: viewState.trendEarlier
                        latestValue: viewState.trendLatest
                        lineColor: screen.toneColor
                        borderColor: AppColors.border
                        cardColor: AppColors.card
                        mutedColor: AppColors.muted
                    }
                    Item {
                        width: parent.width
                        height: Math.max(earlierEnd.implicitHeight, latestEnd.implicitHeight)
                        Column {
                            id: earlierEnd
                            objectName: "overdue-trend-earlier-dot"
                            StyledText { role: "caption"; text: "Earlier" }
                            StyledText { role: "caption"; text: viewState.earlier.dateText }
                        }
                        Column {
                            id: latestEnd
                            objectName: "overdue-trend-latest-dot"
                            anchors.right: parent.right
                            StyledText { role: "caption"; text: "Latest"; anchors.right: parent.right }
                            StyledText { role: "caption"; text: viewState.latest.dateText; anchors.right: parent.right }
                        }
                    }
                    StyledText {
                        objectName: "overdue-trend-label"
                        role: "reportBody"
                        tint: screen.toneInk
                        width: parent.width
                        wrapMode: Text.Wrap
                        text: viewState.trendLabel
                    }
                    StyledText {
                        visible: viewState.trendPartial
                        role: "reportBody"
                        width: parent.width
                        wrapMode: Text.Wrap
                        text: "Some bill timing could not be checked."
                    }
                }

                // open exposure
                Rectangle {
                    objectName: "open-exposure-drill"
                    visible: viewState.body === CustomerOverdueMovementScreenState.Report
                    width: parent.width
                    height: exposureColumn.height + 32
                    radius: 16
                    color: AppColors.fill
                    Column {
                        id: exposureColumn
                        x: 16; y: 16
                        width: parent.width - 32
                        spacing: 12
                        Item {
                            width: parent.width
                            height: exposureTitle.implicitHeight
                            StyledText { id: exposureTitle; role: "title"; text: "Open exposure" }
                            StyledText { anchors.right: parent.right; role: "title"; text: "›"; color: AppColors.accent }
                        }
                        Grid {
                            width: parent.width
                            columns: viewState.stacked ? 1 : 2
                            columnSpacing: 18
                            rowSpacing: 12
                            readonly property real cell: viewState.stacked ? width : (width - 18) / 2
                            SmallAmount { width: parent.cell; figure: viewState.exposureLatest }
                            Rectangle { visible: viewState.stacked; width: parent.cell; height: 1; color: AppColors.border }
                            SmallAmount { width: parent.cell; figure: viewState.exposureEarlier }
                        }
                    }
                    VTapArea { Accessible.name: "Open exposure"; onTapped: viewState.openExposure() }
                }

                ReportRow {
                    objectName: "overdue-movement-bills"
                    visible: viewState.body === CustomerOverdueMovementScreenState.Report
                    text: viewState.movementText
                    enabledRow: viewState.movementEnabled
                    onOpened: viewState.openMovementBills()
                }
                ReportRow {
                    objectName: "overdue-party-ageing"
                    visible: viewState.body === CustomerOverdueMovementScreenState.Report
                    text: "Ageing party-wise"
                    enabledRow: true
                    onOpened: viewState.openAgeing()
                }
            }
        }
    }

    component PositionCard: Rectangle {
        id: card
        property var position: ({})
        property bool latestCard: true
        property string keyPart
        objectName: keyPart + "-overdue-view"
        height: cardColumn.height + 24
        radius: 12
        color: AppColors.card
        Column {
            id: cardColumn
            y: 12
            width: parent.width
            spacing: 0
            StyledText {
                anchors.horizontalCenter: parent.horizontalCenter
                role: "labelStrong"
                color: card.latestCard ? AppColors.accent : AppColors.ink
                text: card.position.label || ""
            }
            StyledText { anchors.horizontalCenter: parent.horizontalCenter; role: "caption"; text: card.position.dateText || "" }
            Item { width: 1; height: 12 }
            StyledText {
                visible: !card.position.history
                anchors.horizontalCenter: parent.horizontalCenter
                role: "title"
                text: "No history"
            }
            Row {
                visible: !!card.position.history
                anchors.horizontalCenter: parent.horizontalCenter
                spacing: 0
                StyledText { role: "hero"; size: 27; text: card.position.heroBig || "" }
                StyledText {
                    visible: text !== " "
                    anchors.baseline: parent.children[0].baseline
                    role: "label"
                    color: AppColors.ink
                    text: " " + (card.position.heroSmall || "")
                }
            }
            Item { visible: !!card.position.history; width: 1; height: 12 }
            StyledText {
                objectName: card.keyPart + "-overdue-exact"
                visible: !!card.position.history
                anchors.horizontalCenter: parent.horizontalCenter
                role: "caption"
                text: card.position.exact || ""
            }
            Item { width: 1; height: 18 }
            Rectangle {
                objectName: card.keyPart + "-overdue-bar"
                visible: !!card.position.barShown
                x: 12
                width: parent.width - 24
                height: 8
                radius: 4
                color: AppColors.fill
                Rectangle {
                    width: parent.width * (card.position.barFraction || 0)
                    height: parent.height
                    radius: 4
                    color: card.latestCard ? screen.toneColor : screen.towardCard(screen.toneColor, 0.55)
                }
            }
            VButton {
                alignment: Qt.AlignHCenter; padding: 12; labelInset: 4; minHeight: 48
                wrap: true; horizontalAlignment: Text.AlignHCenter
                textStyle: AppTypography.style("labelStrong", AppTypography.context, undefined, undefined, undefined, Font.Normal)
                color: AppColors.accent; inactiveColor: AppColors.muted
                anchors.horizontalCenter: parent.horizontalCenter
                text: "View ›"
                active: !!card.position.history
                onTapped: card.latestCard ? viewState.openLatest() : viewState.openEarlier()
            }
        }
        VTapArea {
            z: -1
            Accessible.name: (card.position.label || "") + " overdue"
            onTapped: card.latestCard ? viewState.openLatest() : viewState.openEarlier()
        }
    }

    component SmallAmount: Column {
        id: columnDelegate
        property var figure: ({})
        spacing: 2
        StyledText { role: "caption"; text: columnDelegate.figure.label || "" }
        StyledText { visible: !columnDelegate.figure.history; role: "labelStrong"; text: "No history" }
        StyledText { visible: !!columnDelegate.figure.history; role: "title"; text: columnDelegate.figure.compact || "" }
        StyledText { visible: !!columnDelegate.figure.history; role: "caption"; text: columnDelegate.figure.exact || "" }
    }

    component ReportRow: Rectangle {
        id: row
        property string text
        property bool enabledRow: true
        signal opened()
        width: parent ? parent.width : 0
        height: Math.max(52, rowText.implicitHeight + 24)
        radius: 16
        color: AppColors.card
        StyledText {
            id: rowText
            x: 16
            width: parent.width - 56
            anchors.verticalCenter: parent.verticalCenter
            role: "labelStrong"
            color: row.enabledRow ? AppColors.accent : AppColors.muted
            wrapMode: Text.Wrap
            text: row.text
        }
        StyledText {
            anchors.right: parent.right; anchors.rightMargin: 16
            anchors.verticalCenter: parent.verticalCenter
            role: "title"
            color: row.enabledRow ? AppColors.accent : AppColors.muted
            text: "›"
        }
        VTapArea { enabled: row.enabledRow; Accessible.name: row.text; onTapped: row.opened() }
    }
}
