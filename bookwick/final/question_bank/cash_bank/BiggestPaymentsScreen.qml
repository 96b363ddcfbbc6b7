pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Velmora
import Velmora.Report
import Velmora.QbKit
import Velmora.Final.Shared
import Velmora.Final.CashBankQuestions

// The biggest payments (or receipts) of a period: the largest as a hero, the next largest ranked, and all
// of them on request; every row opens its voucher. The state checks the reply and words it; this lays out.
//   listingId, basisLine, companyGuid, companyName, fromYmd, toYmd (yyyyMMdd), call: as the router opens it.
Rectangle {
    id: screen
    objectName: "biggestPaymentsScreen"
    property alias screenState: viewState
    property string listingId
    property string basisLine
    property string companyGuid
    property string companyName
    property string fromYmd
    property string toYmd
    property var call: undefined
    color: AppColors.page

    BiggestPaymentsScreenState { id: viewState }
    PageDialogHost { page: screen; screenState: viewState }
    property bool completed: false
    function reopen() {
        viewState.open({ listingId: listingId, basisLine: basisLine, companyGuid: companyGuid, companyName: companyName,
                         fromYmd: fromYmd, toYmd: toYmd, call: call })
    }
    onCompanyGuidChanged: if (completed) reopen()
    onListingIdChanged: if (completed) reopen()
    onFromYmdChanged: if (completed) reopen()
    onToYmdChanged: if (completed) reopen()
    Component.onCompleted: { completed = true; reopen() }
    Component.onDestruction: viewState.close()
    // The navigator's back: all rows go back to the summary first.
    function takeBack() { return viewState.takeBack() }

    readonly property bool receipts: viewState.receipts
    readonly property color fill: AppColors.shade(receipts ? OnbKit.Income : OnbKit.Expense, 1, 2)
    readonly property color track: receipts ? AppColors.track : AppColors.dangerTint
    readonly property bool tallBar: 18 * AppTypography.scale > 25

    // A new mode draws its own list: all rows from the top, the summary back at its saved place.
    readonly property int shownMode: viewState.mode
    onShownModeChanged: Later.call(screen.placeList)
    function placeList() {
        if (viewState.mode === BiggestPaymentsScreenState.All) {
            restoring = false
            list.positionViewAtBeginning()
            return
        }
        // The head grows back (the hero) after this frame's layout: the place is set again as it does.
        restoring = true
        restoreEnd.restart()
        applyRestore()
    }
    property bool restoring: false
    function applyRestore() {
        list.contentY = list.originY + viewState.restoredOffset(Math.max(0, list.contentHeight - list.height))
    }
    Timer { id: restoreEnd; interval: 400; onTriggered: screen.restoring = false }

    component Styled: VText {
        property var style: AppTypography.reportBody(AppTypography.context)
        width: parent ? parent.width : implicitWidth
        font: style.font
        color: style.color
        wrapMode: Text.Wrap
    }
    component Gap: Item { property int size: 12; width: 1; height: size }
    component Card: Rectangle {
        default property alias content: inner.data
        width: parent ? parent.width : implicitWidth
        implicitHeight: inner.implicitHeight + 32
        height: implicitHeight
        radius: 16
        color: AppColors.card
        border.width: 1
        border.color: AppColors.border
        Column { id: inner; x: 16; y: 16; width: parent.width - 32; spacing: 0 }
    }

    Rectangle {
        id: bar
        z: 2
        width: parent.width
        height: screen.tallBar ? 112 : 56
        color: AppColors.page
        Rectangle { anchors.bottom: parent.bottom; width: parent.width; height: 1; color: AppColors.border }
        Item {
            id: back
            objectName: "back"
            x: 4; width: 48; height: 48
            anchors.verticalCenter: parent.verticalCenter
            activeFocusOnTab: true
            VText { anchors.centerIn: parent; text: "‹"; font.family: "DejaVu Sans"; font.pixelSize: 26 * AppTypography.scale; color: AppColors.accent }
            VTapArea { Accessible.name: "Back"; onTapped: viewState.back() }
        }
        Styled {
            objectName: "biggestTitle"
            x: back.x + back.width + 4
            width: info.x - x - 4
            anchors.verticalCenter: parent.verticalCenter
            style: AppTypography.reportTitle(AppTypography.context)
            maximumLineCount: 3
            elide: Text.ElideRight
            text: viewState.title
        }
        Item {
            id: info
            objectName: "info"
            x: parent.width - width - 4; width: 48; height: 48
            anchors.verticalCenter: parent.verticalCenter
            activeFocusOnTab: true
            VText { anchors.centerIn: parent; text: "ⓘ"; font.family: "DejaVu Sans"; font.pixelSize: 20 * AppTypography.scale; color: AppColors.accent }
            VTapArea { Accessible.name: viewState.infoTitle; onTapped: viewState.info() }
        }
    }

    // One list: the page's head as its header, a delegate per row (only the rows in view are made), the card's
    // foot and the transfers line as its footer.
    ListView {
        id: list
        objectName: "biggest-list"
        anchors.fill: parent
        anchors.topMargin: bar.height
        clip: true
        readonly property real side: Math.max(16, (screen.width - Math.min(screen.width, 760)) / 2 + 16)
        model: viewState.body === BiggestPaymentsScreenState.Answer ? viewState.rows : null
        // No current row: the list never scrolls itself to one past the page's head.
        currentIndex: -1
        highlightFollowsCurrentItem: false
        ViewPart {
            id: listHead
            sourceComponent: Component {
                Item {
                    width: list.width
                    height: listHeadRoot.height
                    Column {
                        id: listHeadRoot
                        onHeightChanged: if (screen.restoring) Later.call(screen.applyRestore)
                        x: list.side
                        width: list.width - 2 * list.side
                        spacing: 0
                        Item { width: 1; height: 16 }
                        Styled { objectName: "biggestCompany"; style: AppTypography.reportName(AppTypography.context); text: viewState.companyName }
                        Gap { size: 8 }
                        FinalDateControl {
                            width: parent.width
                            selection: viewState.period
                            rangeKey: "final-date-applied"
                            onPeriodChosen: (period) => viewState.choosePeriod(period)
                        }
                        Gap {}
                        Styled { objectName: "biggestCoverage"; visible: text !== ""; text: viewState.coverage; style: AppTypography.reportChart(AppTypography.context) }
                        Gap { visible: viewState.coverage !== ""; size: 8 }
                        BusyIndicator {
                            objectName: "biggestLoading"
                            visible: viewState.body === BiggestPaymentsScreenState.Loading
                            running: visible
                            anchors.horizontalCenter: parent.horizontalCenter
                        }
                        Card {
                            objectName: "biggestFailed"
                            visible: viewState.body === BiggestPaymentsScreenState.Failed
                            Styled { text: viewState.bodyText }
                            Gap {}
                            RetryAction {
                                objectName: "retry"
                                x: -8
                                font: AppTypography.reportAction(AppTypography.context, AppColors.accent).font
                                color: AppColors.accent; padding: 8
                                onRetried: viewState.retry()
                            }
                        }
                        Card {
                            objectName: "biggestNote"
                            visible: viewState.body === BiggestPaymentsScreenState.Unavailable || viewState.body === BiggestPaymentsScreenState.Empty
                            Styled { objectName: "biggestNoteText"; text: viewState.bodyText }
                        }
                        Column {
                            objectName: "biggestAnswer"
                            visible: viewState.body === BiggestPaymentsScreenState.Answer
                            width: parent.width
                            spacing: 0
                            Item {
                                objectName: "hero"
                                visible: viewState.hero.shown === true
                                width: parent.width
                                height: heroCard.height
                                Card {
                                    id: heroCard
                                    Styled { style: AppTypography.reportKicker(AppTypography.context); text: viewState.hero.title || "" }
                                    Gap { size: 6 }
                                    Styled {
                                        objectName: "heroCompact"
                                        style: AppTypography.reportHero(AppTypography.context, 30)
                                        text: viewState.hero.compact || ""
                                    }
                                    QbExactAmount { objectName: "heroExact"; wrap: true; text: viewState.hero.exact || "" }
                                    Gap { size: 8 }
                                    Item {
                                        width: parent.width
                                        height: heroPayee.implicitHeight
                                        Styled { id: heroPayee; width: parent.width - 24; style: AppTypography.reportName(AppTypography.context); text: viewState.hero.payee || "" }
                                        VText { anchors.right: parent.right; text: "›"; font.family: "DejaVu Sans"; font.pixelSize: 20 * AppTypography.scale; color: AppColors.muted }
                                    }
                                    Styled { style: AppTypography.reportChart(AppTypography.context); text: viewState.hero.line || "" }
                                    Styled { style: AppTypography.reportChart(AppTypography.context); text: viewState.hero.through || "" }
                                    Styled { visible: text !== ""; text: viewState.hero.note || "" }
                                }
                                VTapArea { Accessible.name: (viewState.hero.title || "") + ", " + (viewState.hero.payee || ""); onTapped: viewState.openHero() }
                            }
                            Gap { visible: viewState.hero.shown === true }
                            // The rows' card: its top with the heading here, its sides on every row, its foot in the footer.
                            Item {
                                objectName: "biggestRows"
                                width: parent.width
                                height: heading.implicitHeight + 16
                                clip: true
                                Rectangle { width: parent.width; height: parent.height + 24; radius: 16; color: AppColors.card; border.width: 1; border.color: AppColors.border }
                                Styled { id: heading; objectName: "biggestHeading"; x: 16; y: 16; width: parent.width - 32; style: AppTypography.reportSection(AppTypography.context); text: viewState.heading }
                            }
                        }
                    }
                }
            }
        }
        header: listHead.component
        delegate: Item {
            id: row
            required property var model
            objectName: model.key
            x: list.side
            width: list.width - 2 * list.side
            readonly property real inner: width - 32
            readonly property real rankWidth: Math.max(24, rankText.implicitWidth + 4)
            readonly property bool stacked: 15 * AppTypography.scale > 20 || amount.implicitWidth > inner / 2
            implicitHeight: rowColumn.implicitHeight + 28
            height: implicitHeight
            Accessible.role: Accessible.Button
            Accessible.name: model.rank + ". " + model.payee + ", " + model.amount
            Rectangle { anchors.fill: parent; color: AppColors.card }
            Rectangle { width: 1; height: parent.height; color: AppColors.border }
            Rectangle { x: parent.width - 1; width: 1; height: parent.height; color: AppColors.border }
            Column {
                id: rowColumn
                x: 16
                y: 14
                width: row.inner
                spacing: 4
                Item {
                    width: parent.width
                    height: Math.max(name.implicitHeight, row.stacked ? 0 : amount.implicitHeight)
                    Styled { id: rankText; width: row.rankWidth; text: row.model.rank }
                    Styled {
                        id: name
                        x: row.rankWidth
                        width: parent.width - x - 20 - (row.stacked ? 0 : amount.width + 12)
                        style: AppTypography.reportName(AppTypography.context)
                        text: row.model.payee
                    }
                    QbExactAmount {
                        id: amount
                        visible: !row.stacked
                        width: Math.min(implicitWidth, row.inner / 2)
                        x: parent.width - 20 - width
                        prominent: true
                        wrap: true
                        text: row.model.amount
                    }
                    VText { anchors.right: parent.right; text: "›"; font.family: "DejaVu Sans"; font.pixelSize: 20; color: AppColors.muted }
                }
                Item { visible: row.stacked; width: 1; height: 2 }
                QbExactAmount {
                    visible: row.stacked
                    x: row.rankWidth
                    width: parent.width - row.rankWidth
                    prominent: true
                    wrap: true
                    text: row.model.amount
                }
                Column {
                    x: row.rankWidth
                    width: parent.width - row.rankWidth
                    spacing: 4
                    Styled { style: AppTypography.reportChart(AppTypography.context); text: row.model.line }
                    Styled { style: AppTypography.reportChart(AppTypography.context); text: row.model.accounts }
                    Styled { visible: text !== ""; text: row.model.note }
                    Rectangle {
                        objectName: "bar-" + row.model.key
                        width: parent.width; height: 4; radius: 4
                        color: screen.track
                        Rectangle { width: parent.width * row.model.fraction; height: 4; radius: 4; color: screen.fill }
                    }
                }
            }
            VTapArea { Accessible.name: row.Accessible.name; onTapped: viewState.openRow(row.model.index) }
        }
        ViewPart {
            id: listFoot
            sourceComponent: Component {
                Item {
                    width: list.width
                    height: listFootRoot.height
                    Column {
                        id: listFootRoot
                        x: list.side
                        width: list.width - 2 * list.side
                        visible: viewState.body === BiggestPaymentsScreenState.Answer
                        Item {
                            width: parent.width
                            height: viewState.mode === BiggestPaymentsScreenState.Summary ? allButton.height + 16 : 16
                            clip: true
                            Rectangle { y: -24; width: parent.width; height: parent.height + 24; radius: 16; color: AppColors.card; border.width: 1; border.color: AppColors.border }
                            VButton {
                                look: FinalLooks.linkAction
                                id: allButton
                                objectName: "all"
                                x: 8
                                visible: viewState.mode === BiggestPaymentsScreenState.Summary
                                text: viewState.allLabel
                                onTapped: viewState.openAll(list.contentY - list.originY)
                            }
                        }
                        Gap { size: 8 }
                        Styled { objectName: "biggestTransfers"; style: AppTypography.reportChart(AppTypography.context); text: "Internal transfers excluded" }
                        Gap { size: 16 }
                    }
                }
            }
        }
        footer: listFoot.component
    }

    Popup {
        id: sheet
        objectName: "biggestInfo"
        parent: screen
        modal: true
        visible: viewState.infoOpen
        onClosed: viewState.closeInfo()
        width: Math.min(screen.width - 32, 560)
        height: Math.min(screen.height - 64, sheetColumn.implicitHeight + 32)
        x: (screen.width - width) / 2
        y: (screen.height - height) / 2
        padding: 16
        background: Rectangle { radius: 16; color: AppColors.card; border.color: AppColors.border }
        Overlay.modal: Rectangle { color: AppColors.scrim }
        Column {
            id: sheetColumn
            width: sheet.availableWidth
            spacing: 12
            Styled { style: AppTypography.reportTitle(AppTypography.context); text: viewState.infoTitle }
            Flickable {
                width: parent.width
                height: Math.min(infoBody.implicitHeight, screen.height - 220)
                contentHeight: infoBody.implicitHeight
                clip: true
                Styled { id: infoBody; objectName: "biggestInfoText"; text: viewState.infoText }
            }
            VButton { objectName: "biggestInfoClose"; text: "Close"; onTapped: viewState.closeInfo()
                      role: VButton.Secondary; look: FinalLooks.boxAction }
        }
    }
}
