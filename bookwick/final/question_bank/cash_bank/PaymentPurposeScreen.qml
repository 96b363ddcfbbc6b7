pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Velmora
import Velmora.Report
import Velmora.QbKit
import Velmora.Charts
import Velmora.Final.Shared
import Velmora.Final.CashBankQuestions

// What the money was paid for: the bar with its title and the information button, then the page the state
// makes as a list of parts (cards, headings, rows, links, the chart, the account choice). The state words
// every part and runs every tap; this lays them out, one list item per part.
//   listingId (or questionId), wording, companyGuid, companyName, fromYmd/toYmd (or fromDate/toDate),
//   moneyScope, moneyLedgerGuid, call (or rpc): as the openers send them.
Rectangle {
    id: screen
    objectName: "paymentPurposeScreen"
    property alias screenState: viewState
    property string listingId
    property string questionId
    property string wording
    property string companyGuid
    property string companyName
    property string fromYmd
    property string toYmd
    property string fromDate
    property string toDate
    property string moneyScope
    property string moneyLedgerGuid
    property var call: undefined
    property var rpc: undefined
    color: AppColors.page

    PaymentPurposeScreenState {
        id: viewState
        // Later, once the new page is laid out; a page closed meanwhile has no list to move.
        onTopRequested: Later.call(() => { if (list) list.positionViewAtBeginning() })
        onLeaveRequested: Navigator.back()
    }
    PageDialogHost { page: screen; screenState: viewState }
    property bool completed: false
    function reopen() {
        viewState.open({ listingId: listingId, questionId: questionId, wording: wording, companyGuid: companyGuid,
                         companyName: companyName, fromYmd: fromYmd, toYmd: toYmd, fromDate: fromDate, toDate: toDate,
                         moneyScope: moneyScope, moneyLedgerGuid: moneyLedgerGuid, call: call, rpc: rpc })
    }
    onCompanyGuidChanged: if (completed) reopen()
    onListingIdChanged: if (completed) reopen()
    onFromYmdChanged: if (completed) reopen()
    onToYmdChanged: if (completed) reopen()
    onMoneyScopeChanged: if (completed) reopen()
    onMoneyLedgerGuidChanged: if (completed) reopen()
    Component.onCompleted: { completed = true; reopen() }
    Component.onDestruction: viewState.close()
    // The navigator's back, the desktop's back keys and the refused back gesture: one step inside first.
    function takeBack() { return viewState.takeBack() }

    readonly property var ctx: AppTypography.context

    component Styled: VText {
        property var style: AppTypography.reportBody(screen.ctx)
        width: parent ? parent.width : implicitWidth
        font: style.font
        color: style.color
        wrapMode: Text.Wrap
    }

    // One part, drawn by its kind.
    component PartView: BoundLoader {
        id: partView
        property var record: ({})
        property int kind: PaymentPurposePart.CardTop
        sourceComponent: partComponent(kind)
        // The drawing of one part by its kind; a card's top and bottom slices draw none.
        function partComponent(kind) {
            switch (kind) {
            case PaymentPurposePart.Name: return nameText
            case PaymentPurposePart.Heading: return headingText
            case PaymentPurposePart.Subheading: return subheadingText
            case PaymentPurposePart.Title: return titleText
            case PaymentPurposePart.Text: return bodyText
            case PaymentPurposePart.Hero: return heroFigure
            case PaymentPurposePart.Exact: return exactFigure
            case PaymentPurposePart.Row: return figureRow
            case PaymentPurposePart.Divider: return divider
            case PaymentPurposePart.Link: return linkButton
            case PaymentPurposePart.Retry: return retryButton
            case PaymentPurposePart.Spinner: return spinner
            case PaymentPurposePart.DateControl: return dateControl
            case PaymentPurposePart.Chart: return chart
            case PaymentPurposePart.Account: return account
            case PaymentPurposePart.Check: return checkRow
            case PaymentPurposePart.Verdict: return verdictText
            case PaymentPurposePart.Fold: return foldRow
            default: return null
            }
        }
        Component { id: nameText; Styled { style: AppTypography.reportName(screen.ctx); text: partView.record.text; bottomPadding: 6 } }
        Component { id: headingText; Styled { style: AppTypography.reportSection(screen.ctx); text: partView.record.text; bottomPadding: 4 } }
        Component { id: subheadingText; Styled { style: AppTypography.reportSection(screen.ctx); text: partView.record.text; topPadding: 8; bottomPadding: 4 } }
        Component { id: titleText; Styled { style: AppTypography.reportTitle(screen.ctx); text: partView.record.text; bottomPadding: 8 } }
        Component {
            id: bodyText
            Styled {
                readonly property int tone: partView.record.tone
                style: tone === CashBankTone.Muted ? AppTypography.reportBody(screen.ctx, AppColors.reportSupport)
                     : tone === CashBankTone.Danger ? AppTypography.reportBody(screen.ctx, AppColors.dangerInk) : AppTypography.reportBody(screen.ctx)
                text: partView.record.text
                topPadding: 2; bottomPadding: 4
            }
        }
        Component { id: heroFigure; QbSummaryMoney { width: parent.width; hero: true; showExact: true; value: partView.record.value === undefined ? null : partView.record.value } }
        Component { id: exactFigure; Column { width: parent.width; QbExactAmount { width: parent.width; prominent: true; wrap: true; text: partView.record.text } Item { width: 1; height: 6 } } }
        Component { id: divider; Item { width: parent.width; height: 9; Rectangle { y: 4; width: parent.width; height: 1; color: AppColors.border } } }
        Component { id: spinner; Item { width: parent.width; height: 64; BusyIndicator { anchors.centerIn: parent; running: true } } }
        Component {
            id: linkButton
            VButton { textStyle: AppTypography.reportAction(AppTypography.context, AppColors.accent); horizontalAlignment: Text.AlignHCenter; objectName: partView.record.key; text: partView.record.text; wrap: true; width: parent.width; onTapped: viewState.tap(partView.record.key) }
        }
        Component {
            id: retryButton
            VButton { textStyle: AppTypography.reportAction(AppTypography.context, AppColors.accent); horizontalAlignment: Text.AlignHCenter; objectName: partView.record.key; text: partView.record.text; wrap: true; width: parent.width; onTapped: viewState.tap(partView.record.key) }
        }
        Component {
            id: dateControl
            FinalDateControl {
                id: dates
                width: parent.width
                // The period comes once the control reads through the screen's call: a period it is given asks
                // for the quick periods at once.
                property bool attached: false
                Component.onCompleted: { viewState.attachDates(dates.controlState); attached = true }
                selection: attached ? viewState.period : ({})
                rangeKey: "final-date-applied"
                onPeriodChosen: (period) => viewState.choosePeriod(period)
            }
        }
        Component {
            id: chart
            CashSpentChart {
                objectName: "cash-spent-chart"
                width: parent.width
                bare: true
                series: partView.record.series
                onDayOpened: (day) => viewState.openDay(day)
            }
        }
        Component {
            id: account
            Column {
                width: parent.width
                spacing: 4
                readonly property var record: partView.record
                Styled { text: partView.record.label; style: AppTypography.caption(screen.ctx, AppColors.reportSupport) }
                ComboBox {
                    id: accounts
                    objectName: partView.record.key
                    width: parent.width
                    implicitHeight: 44
                    background: Rectangle { radius: 10; color: AppColors.fill; border.width: 1; border.color: AppColors.border }
                    contentItem: VText {
                        leftPadding: 12
                        rightPadding: 32
                        verticalAlignment: Text.AlignVCenter
                        elide: Text.ElideRight
                        text: accounts.displayText
                        font: AppTypography.reportName(screen.ctx).font
                        color: AppColors.ink
                    }
                    model: partView.record.options
                    textRole: "label"
                    valueRole: "value"
                    currentIndex: partView.record.current
                    onActivated: (index) => viewState.chooseAccount(partView.record.options[index].value)
                }
                Item { width: 1; height: 8 }
            }
        }
        Component {
            id: checkRow
            Item {
                width: parent.width
                height: 44
                readonly property var record: partView.record
                Styled { width: parent.width - 90; anchors.verticalCenter: parent.verticalCenter; style: AppTypography.reportName(screen.ctx); text: partView.record.text }
                Row {
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 6
                    VText { text: partView.record.matches; font: AppTypography.reportAction(screen.ctx).font; color: AppColors.accent }
                    VText { text: "›"; font.family: "DejaVu Sans"; font.pixelSize: 20 * AppTypography.scale; color: AppColors.muted }
                }
                VTapArea { objectName: partView.record.key + "-tap"; Accessible.name: partView.record.text; onTapped: viewState.tap(partView.record.key) }
            }
        }
        Component {
            id: verdictText
            Styled {
                topPadding: 6; bottomPadding: 4
                style: AppTypography.reportName(screen.ctx)
                color: partView.record.matches ? AppColors.base(OnbKit.Income) : AppColors.dangerInk
                text: partView.record.text
            }
        }
        Component {
            id: foldRow
            Rectangle {
                width: parent.width
                readonly property var record: partView.record
                height: foldColumn.implicitHeight + 24
                radius: 16
                color: AppColors.card
                border.width: 1
                border.color: AppColors.border
                Column {
                    id: foldColumn
                    x: 16; y: 12
                    width: parent.width - 56
                    Styled { style: AppTypography.reportSection(screen.ctx); text: partView.record.text }
                    QbExactAmount { visible: (partView.record.exact || "") !== ""; text: partView.record.exact || "" }
                }
                VText {
                    anchors.right: parent.right; anchors.rightMargin: 16; anchors.verticalCenter: parent.verticalCenter
                    text: partView.record.open ? "▴" : "▾"; font.family: "DejaVu Sans"; font.pixelSize: 18 * AppTypography.scale; color: AppColors.muted
                }
                VTapArea {
                    Accessible.role: Accessible.Button
                    Accessible.name: partView.record.text
                    Accessible.checked: partView.record.open
                    onTapped: viewState.tap(partView.record.key)
                }
            }
        }
        Component {
            id: figureRow
            Item {
                id: row
                readonly property var record: partView.record
                readonly property bool narrow: viewState.stacked(width, AppTypography.scale)
                readonly property string glyph: !record.tappable ? "" : record.icon === "up" ? "▴" : record.icon === "down" ? "▾" : "›"
                width: parent.width
                height: rowColumn.implicitHeight + 2 * record.room
                Column {
                    id: rowColumn
                    y: row.record.room
                    width: row.width
                    spacing: 2
                    Item {
                        width: parent.width
                        height: row.narrow ? nameLine.implicitHeight + 2 + amountBox.implicitHeight : Math.max(nameLine.implicitHeight, amountBox.implicitHeight)
                        Styled {
                            id: nameLine
                            width: row.narrow ? parent.width - glyphText.width - 4 : parent.width - amountBox.width - glyphText.width - 16
                            style: AppTypography.reportName(screen.ctx)
                            text: row.record.name
                        }
                        Item {
                            id: amountBox
                            x: row.narrow ? 0 : parent.width - width - glyphText.width - 4
                            y: row.narrow ? nameLine.implicitHeight + 2 : 0
                            readonly property real most: row.narrow ? row.width : row.width * 0.5
                            width: Math.min(most, row.record.exact ? exactText.implicitWidth : compactText.implicitWidth)
                            implicitHeight: row.record.exact ? exactText.implicitHeight : compactText.implicitHeight
                            height: implicitHeight
                            QbExactAmount { id: exactText; visible: row.record.exact; width: parent.width; prominent: true; wrap: true; text: row.record.amount }
                            VText {
                                id: compactText
                                visible: !row.record.exact
                                readonly property var style: AppTypography.reportMetric(screen.ctx)
                                text: row.record.amount; font: style.font; color: style.color
                            }
                        }
                        VText {
                            id: glyphText
                            x: parent.width - width
                            width: row.glyph === "" ? 0 : 18 * AppTypography.scale
                            visible: row.glyph !== ""
                            text: row.glyph
                            font.family: "DejaVu Sans"; font.pixelSize: 18 * AppTypography.scale; color: AppColors.muted
                        }
                    }
                    Styled { visible: row.record.note !== ""; text: row.record.note; style: AppTypography.reportBody(screen.ctx, AppColors.reportSupport) }
                }
                VTapArea {
                    enabled: row.record.tappable
                    Accessible.role: Accessible.Button
                    Accessible.name: row.record.name
                    Accessible.checkable: row.record.expandable === true
                    Accessible.checked: row.record.open === true
                    onTapped: viewState.tap(row.record.key)
                }
            }
        }
    }

    Rectangle {
        id: bar
        z: 2
        width: parent.width
        height: Math.max(56, title.implicitHeight + 16)
        color: AppColors.card
        Rectangle { anchors.bottom: parent.bottom; width: parent.width; height: 1; color: AppColors.border }
        Item {
            id: back
            objectName: "payment-back"
            x: 4; width: 48; height: 48
            anchors.verticalCenter: parent.verticalCenter
            activeFocusOnTab: true
            VText { anchors.centerIn: parent; text: "‹"; font.family: "DejaVu Sans"; font.pixelSize: 26 * AppTypography.scale; color: AppColors.accent }
            VTapArea { Accessible.name: "Back"; onTapped: Navigator.back() }
            VToolTip { visible: parent.activeFocus; text: "Back" }
        }
        Styled {
            id: title
            objectName: "paymentTitle"
            x: back.x + back.width + 4
            width: info.x - x - 8
            anchors.verticalCenter: parent.verticalCenter
            style: AppTypography.reportTitle(screen.ctx)
            text: viewState.title
        }
        Item {
            id: info
            objectName: "payment-info"
            x: parent.width - width - 8; width: 48; height: 48
            anchors.verticalCenter: parent.verticalCenter
            activeFocusOnTab: true
            HoverHandler { id: infoHover }
            VText { anchors.centerIn: parent; text: "ⓘ"; font.family: "DejaVu Sans"; font.pixelSize: 22 * AppTypography.scale; color: AppColors.accent }
            VTapArea { Accessible.name: "About payments"; onTapped: viewState.info() }
            VToolTip { visible: infoHover.hovered || parent.activeFocus; text: "About payments" }
        }
    }

    ListView {
        id: list
        objectName: "payment-list"
        anchors.fill: parent
        anchors.topMargin: bar.height
        clip: true
        model: viewState.parts
        // Only the rows in sight are made: a year can list hundreds of parties.
        cacheBuffer: 0
        readonly property real side: Math.max(16, (screen.width - Math.min(screen.width, 760)) / 2 + 16)
        header: listHead.component
        footer: listFoot.component
        ViewPart { id: listHead; sourceComponent: Component { Item { width: 1; height: 16 } } }
        ViewPart { id: listFoot; sourceComponent: Component { Item { width: 1; height: 24 } } }
        delegate: Item {
            id: part
            required property var record
            required property string key
            readonly property int kind: record.kind
            readonly property bool inCard: record.inCard === true || kind === PaymentPurposePart.CardTop || kind === PaymentPurposePart.CardBottom
            objectName: key
            x: list.side
            width: list.width - 2 * list.side
            height: kind === PaymentPurposePart.CardTop || kind === PaymentPurposePart.CardBottom ? 16 : loader.height + (inCard ? 0 : 8) + (kind === PaymentPurposePart.Heading ? 8 : 0)
            // A card is drawn a slice per part: the top and bottom slices carry its rounded corners.
            Item {
                visible: part.inCard
                anchors.fill: parent
                clip: true
                Rectangle {
                    y: part.kind === PaymentPurposePart.CardTop ? 0 : -16
                    width: parent.width
                    height: parent.height + (part.kind === PaymentPurposePart.CardTop || part.kind === PaymentPurposePart.CardBottom ? 16 : 32)
                    radius: 16
                    color: AppColors.card
                    border.width: 1
                    border.color: AppColors.border
                }
            }
            PartView {
                id: loader
                x: part.inCard ? 16 : 0
                y: part.kind === PaymentPurposePart.Heading ? 8 : 0
                width: part.width - (part.inCard ? 32 : 0)
                active: part.kind !== PaymentPurposePart.CardTop && part.kind !== PaymentPurposePart.CardBottom
                record: part.record
                kind: part.kind
            }
        }
    }

    Popup {
        id: sheet
        objectName: "paymentInfo"
        parent: screen
        modal: true
        visible: viewState.infoOpen
        onClosed: viewState.closeInfo()
        width: Math.min(screen.width - 32, 520)
        x: (screen.width - width) / 2
        y: Math.max(16, (screen.height - height) / 2)
        height: Math.min(screen.height - 32, sheetColumn.implicitHeight + 48)
        padding: 24
        background: Rectangle { radius: 16; color: AppColors.card; border.color: AppColors.border }
        Overlay.modal: Rectangle { color: AppColors.scrim }
        Flickable {
            anchors.fill: parent
            contentHeight: sheetColumn.implicitHeight
            clip: true
            Column {
                id: sheetColumn
                width: sheet.availableWidth
                spacing: 16
                Styled { style: AppTypography.reportTitle(screen.ctx); text: "About payments" }
                Styled { objectName: "paymentInfoText"; text: viewState.information }
                VButton { textStyle: AppTypography.reportAction(AppTypography.context, AppColors.accent); horizontalAlignment: Text.AlignHCenter; objectName: "paymentInfoClose"; text: "Close"; onTapped: viewState.closeInfo() }
            }
        }
    }
}
