pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Velmora
import Velmora.Report
import Velmora.QbKit
import Velmora.Final.Shared
import Velmora.Final.Profit

// The profit statement (or, for the level question, the level view) of one period. Every line opens its
// sheet; a working row opens the next sheet on top, and a ledger pushes its parties, the sheets coming back
// when the page is shown again. The state checks the reply and words every line.
//   companyGuid, companyName, fromYmd, toYmd, wording, call, destination, defaults, answer.
ProfitPageFrame {
    id: screen
    objectName: "profitQuestionScreen"
    property alias screenState: viewState
    property string companyGuid
    property string companyName
    property string fromYmd
    property string toYmd
    property string wording
    property string destination
    property var defaults: undefined
    property var answer: undefined
    property var call: undefined
    bodyKey: "profit-scroll"
    title: viewState.title
    onRefresh: viewState.retry()
    readonly property bool stacked: 14 * AppTypography.scale > 19
    readonly property color gainInk: AppColors.successFg
    function toneColor(tone) { return tone === 2 ? AppColors.base(1) : tone === 1 ? gainInk : AppColors.ink }

    // The open sheets, the newest last; hidden while a ledger's page is over this one.
    property var sheets: []
    property bool sheetsAway: false
    function openLine(lineId) {
        const model = Object.assign({}, viewState.sheet(lineId))
        if (!model.lineId) return
        const sheet = sheetMaker.createObject(screen, { model: model })
        sheet.closed.connect(() => {
            if (!screen || screen.sheetsAway) return
            screen.sheets = screen.sheets.filter(s => s !== sheet)
            sheet.destroy()
        })
        screen.sheets = screen.sheets.concat([sheet])
        sheet.open()
    }
    function leaveForLedger() {
        sheetsAway = true
        for (const s of sheets) s.close()
    }
    StackView.onActivated: {
        if (!sheetsAway) return
        sheetsAway = false
        for (const s of sheets) s.open()
    }
    Component {
        id: sheetMaker
        ProfitLineSheet {
            onOpenLine: (lineId) => screen.openLine(lineId)
            onOpenLedger: (lineId, index) => { screen.leaveForLedger(); viewState.openLedger(lineId, index) }
            onOpenAdjustment: (index) => { screen.leaveForLedger(); viewState.openAdjustment(index) }
        }
    }

    ProfitQuestionScreenState { id: viewState }
    PageDialogHost { page: screen; screenState: viewState }
    Component.onCompleted: viewState.open({ companyGuid: companyGuid, companyName: companyName, fromYmd: fromYmd, toYmd: toYmd,
                                            wording: wording, call: call, destination: destination, defaults: defaults,
                                            answer: answer })

    StyledText { role: "reportName"; width: parent.width; text: viewState.companyName; wrapMode: Text.Wrap }
    FinalDateControl {
        width: parent.width
        selection: viewState.period
        onPeriodChosen: (period) => viewState.choosePeriod(period)
    }
    ProfitCard {
        objectName: "profit-loading"
        visible: viewState.view === ProfitQuestionScreenState.Loading
        BusyIndicator { anchors.horizontalCenter: parent.horizontalCenter; running: parent.visible }
        StyledText { role: "reportBody"; width: parent.width; horizontalAlignment: Text.AlignHCenter; text: "Working out your profit…"; wrapMode: Text.Wrap }
    }
    ProfitCard {
        objectName: "profit-error"
        visible: viewState.view === ProfitQuestionScreenState.Failed
        StyledText { role: "reportSection"; width: parent.width; text: "Profit could not be shown."; wrapMode: Text.Wrap }
        StyledText { role: "reportBody"; width: parent.width; text: "Check your connection and try again."; wrapMode: Text.Wrap }
        RetryAction {
            objectName: "profit-retry"
            font: AppTypography.reportAction(AppTypography.context, AppColors.accent).font
            color: AppColors.accent
            padding: 8
            radius: 0
            onRetried: viewState.retry()
        }
    }
    ProfitCard {
        objectName: "profit-unavailable"
        visible: viewState.view === ProfitQuestionScreenState.Unavailable
        StyledText { role: "reportBody"; width: parent.width; text: viewState.unavailableText; wrapMode: Text.Wrap }
    }

    // ---- the statement ----
    ProfitCard {
        objectName: "profit-hero"
        visible: viewState.view === ProfitQuestionScreenState.Statement
        StyledText { role: "reportKicker"; width: parent.width; text: "Net profit" }
        StyledText {
            objectName: "profit-hero-amount"
            role: "reportHero"
            color: screen.toneColor(viewState.hero.tone || 0)
            width: parent.width
            text: viewState.hero.amount || ""
            wrapMode: Text.Wrap
        }
        StyledText {
            objectName: "profit-hero-share"
            role: "reportBody"
            tint: screen.toneColor(viewState.hero.tone || 0)
            width: parent.width
            text: viewState.hero.shareLine || ""
            wrapMode: Text.Wrap
        }
        Rectangle {
            objectName: "profit-share-bar"
            visible: viewState.hero.showBar === true
            width: parent.width
            height: 10
            radius: 5
            color: AppColors.track
            Rectangle { width: parent.width * (viewState.hero.barFraction || 0); height: parent.height; radius: 5; color: AppColors.base(0) }
        }
        Item {
            visible: viewState.hero.showBar === true
            width: parent.width
            height: Math.max(barLeft.implicitHeight, barRight.implicitHeight)
            StyledText { id: barLeft; role: "reportKicker"; width: parent.width / 2 - 4; text: viewState.hero.barLeft || ""; wrapMode: Text.Wrap }
            StyledText {
                id: barRight
                role: "reportKicker"
                x: parent.width / 2 + 4
                width: parent.width / 2 - 4
                horizontalAlignment: Text.AlignRight
                text: viewState.hero.barRight || ""
                wrapMode: Text.Wrap
            }
        }
    }
    ProfitCard {
        objectName: "profit-notes"
        visible: viewState.view === ProfitQuestionScreenState.Statement && viewState.notes.length > 0
        Repeater {
            model: viewState.notes
            delegate: StyledText { required property string modelData; role: "reportBody"; width: parent.width; text: modelData; wrapMode: Text.Wrap }
        }
    }
    ProfitCard {
        objectName: "profit-statement"
        visible: viewState.view === ProfitQuestionScreenState.Statement
        spacing: 0
        Item {
            width: parent.width
            height: Math.max(hParticulars.implicitHeight, hShare.implicitHeight) + 8
            StyledText { id: hParticulars; role: "reportKicker"; width: parent.width - 170; text: "Particulars"; wrapMode: Text.Wrap }
            StyledText { role: "reportKicker"; x: parent.width - 170; width: 80; horizontalAlignment: Text.AlignRight; text: "Amount" }
            StyledText {
                id: hShare
                role: "reportKicker"
                x: parent.width - 80
                width: 80
                horizontalAlignment: Text.AlignRight
                text: "% of sales + direct income"
                wrapMode: Text.Wrap
            }
        }
        Repeater {
            model: viewState.statement
            delegate: Rectangle {
                id: line
                required property string key
                required property string lineId
                required property string prefix
                required property string label
                required property string tag
                required property string amount
                required property string share
                required property bool subtotal
                required property bool isFinal
                required property int tone
                readonly property color ink: isFinal ? screen.toneColor(tone) : AppColors.ink
                objectName: key
                width: parent.width
                height: Math.max(44, content.implicitHeight + 16)
                color: isFinal ? Qt.rgba(ink.r, ink.g, ink.b, 0.10) : "transparent"
                Rectangle { width: parent.width; height: line.subtotal ? 2 : 1; color: line.subtotal ? AppColors.ink : AppColors.border; opacity: line.subtotal ? 0.5 : 1 }
                Rectangle { visible: line.isFinal; anchors.bottom: parent.bottom; width: parent.width; height: 3; color: line.ink }
                Column {
                    id: content
                    x: 4
                    y: 8
                    width: parent.width - 8
                    spacing: 4
                    Row {
                        id: nameRow
                        width: screen.stacked ? parent.width : parent.width - 170
                        spacing: 6
                        StyledText {
                            id: nameText
                            role: line.subtotal ? "reportName" : "reportBody"
                            tint: line.ink
                            width: Math.min(implicitWidth, nameRow.width - (chip.visible ? chip.width + 6 : 0) - chevron.implicitWidth - 6)
                            text: (line.prefix !== "" ? line.prefix + "  " : "") + line.label
                            wrapMode: Text.Wrap
                        }
                        Rectangle {
                            id: chip
                            visible: line.tag !== ""
                            width: chipText.implicitWidth + 10
                            height: chipText.implicitHeight + 4
                            radius: height / 2
                            color: AppColors.track
                            StyledText { id: chipText; anchors.centerIn: parent; role: "reportKicker"; text: line.tag }
                        }
                        StyledText { id: chevron; role: "reportBody"; tint: line.ink; text: "›" }
                    }
                    Item {
                        visible: screen.stacked
                        width: parent.width
                        height: visible ? Math.max(sAmount.implicitHeight, sShare.implicitHeight) : 0
                        StyledText { id: sAmount; role: "reportMetric"; tint: line.ink; width: parent.width / 2; text: line.amount; wrapMode: Text.Wrap }
                        StyledText { id: sShare; role: "reportBody"; tint: line.ink; x: parent.width / 2; width: parent.width / 2; horizontalAlignment: Text.AlignRight; text: line.share }
                    }
                }
                StyledText {
                    visible: !screen.stacked
                    role: "reportMetric"
                    tint: line.ink
                    x: parent.width - 170
                    y: 8
                    width: 86
                    horizontalAlignment: Text.AlignRight
                    text: line.amount
                    wrapMode: Text.Wrap
                }
                StyledText {
                    visible: !screen.stacked
                    role: "reportBody"
                    tint: line.ink
                    x: parent.width - 80
                    y: 8
                    width: 76
                    horizontalAlignment: Text.AlignRight
                    text: line.share
                }
                VTapArea { onTapped: screen.openLine(line.lineId) }
            }
        }
    }
    StyledText {
        objectName: "profit-footer"
        visible: viewState.view === ProfitQuestionScreenState.Statement
        role: "reportKicker"
        width: parent.width
        text: viewState.footer
        wrapMode: Text.Wrap
    }

    // ---- the level view ----
    ProfitCard {
        objectName: "profit-level-hero"
        visible: viewState.view === ProfitQuestionScreenState.Levels
        StyledText { objectName: "profit-level-title"; role: "reportSection"; width: parent.width; text: viewState.level.title || ""; wrapMode: Text.Wrap }
        StyledText { objectName: "profit-level-headline"; role: "reportHero"; width: parent.width; text: viewState.level.headline || ""; wrapMode: Text.Wrap }
        QbExactAmount { visible: (viewState.level.headlineExact || "") !== ""; width: parent.width; text: viewState.level.headlineExact || "" }
        StyledText { objectName: "profit-level-sub"; role: "reportBody"; visible: text !== ""; width: parent.width; text: viewState.level.sub || ""; wrapMode: Text.Wrap }
        StyledText { objectName: "profit-level-share"; role: "reportBody"; visible: text !== ""; width: parent.width; text: viewState.level.shareLine || ""; wrapMode: Text.Wrap }
        StyledText { objectName: "profit-level-explanation"; role: "reportBody"; visible: text !== ""; width: parent.width; text: viewState.level.explanation || ""; wrapMode: Text.Wrap }
        VButton {
            textStyle: AppTypography.reportAction(AppTypography.context, AppColors.accent)
            objectName: "profit-level-open"
            visible: viewState.level.shown && !viewState.level.allLevels
            width: parent.width
            wrap: true
            text: viewState.level.openLabel || ""
            onTapped: screen.openLine(viewState.selectedLine())
        }
        StyledText { objectName: "profit-level-no-tax"; role: "reportKicker"; visible: text !== ""; width: parent.width; text: viewState.level.noTax || ""; wrapMode: Text.Wrap }
    }
    ProfitCard {
        objectName: "profit-levels"
        visible: viewState.view === ProfitQuestionScreenState.Levels && viewState.level.allLevels
        spacing: 0
        StyledText { role: "reportSection"; width: parent.width; text: "Profit & margins"; wrapMode: Text.Wrap }
        Item {
            width: parent.width
            height: levelHead.implicitHeight + 8
            StyledText { id: levelHead; role: "reportKicker"; width: screen.stacked ? parent.width : parent.width / 3; text: screen.stacked ? "Amount · margin %" : "Profit level" }
            StyledText { visible: !screen.stacked; role: "reportKicker"; x: parent.width / 3; width: parent.width / 3; horizontalAlignment: Text.AlignRight; text: "Amount" }
            StyledText { visible: !screen.stacked; role: "reportKicker"; x: 2 * parent.width / 3; width: parent.width / 3; horizontalAlignment: Text.AlignRight; text: "Margin %" }
        }
        Repeater {
            model: viewState.levels
            delegate: Rectangle {
                id: levelRow
                required property string key
                required property string head
                required property string label
                required property string compact
                required property string exact
                required property string share
                required property bool selected
                objectName: key
                width: parent.width
                height: Math.max(44, levelBody.implicitHeight + 12)
                color: selected ? AppColors.track : "transparent"
                Rectangle { width: parent.width; height: 1; color: AppColors.border }
                Column {
                    id: levelBody
                    x: 4
                    y: 6
                    width: parent.width - 8
                    Item {
                        width: parent.width
                        height: screen.stacked ? stackedCol.implicitHeight : Math.max(lLabel.implicitHeight, lAmount.implicitHeight)
                        StyledText { id: lLabel; visible: !screen.stacked; role: "reportBody"; width: parent.width / 3; text: levelRow.label; wrapMode: Text.Wrap }
                        StyledText { id: lAmount; visible: !screen.stacked; role: "reportMetric"; x: parent.width / 3; width: parent.width / 3; horizontalAlignment: Text.AlignRight; text: levelRow.compact }
                        StyledText { visible: !screen.stacked; role: "reportBody"; x: 2 * parent.width / 3; width: parent.width / 3; horizontalAlignment: Text.AlignRight; text: levelRow.share }
                        Column {
                            id: stackedCol
                            visible: screen.stacked
                            width: parent.width
                            StyledText { role: "reportBody"; width: parent.width; text: levelRow.label; wrapMode: Text.Wrap }
                            StyledText { role: "reportMetric"; width: parent.width; text: levelRow.compact; wrapMode: Text.Wrap }
                            StyledText { role: "reportBody"; width: parent.width; text: levelRow.share }
                        }
                    }
                    QbExactAmount { width: parent.width; align: Text.AlignRight; text: levelRow.exact }
                }
                VTapArea { onTapped: viewState.selectLevel(levelRow.head) }
            }
        }
        StyledText { objectName: "profit-levels-no-tax"; role: "reportKicker"; visible: text !== ""; width: parent.width; text: viewState.level.rowsNoTax || ""; wrapMode: Text.Wrap }
    }
    VButton {
        textStyle: AppTypography.reportAction(AppTypography.context, AppColors.accent)
        objectName: "profit-levels-open"
        visible: viewState.view === ProfitQuestionScreenState.Levels && viewState.level.allLevels
        width: parent.width
        wrap: true
        text: viewState.level.openLabel || ""
        onTapped: screen.openLine(viewState.selectedLine())
    }
    ProfitCard {
        objectName: "profit-level-notes"
        visible: viewState.view === ProfitQuestionScreenState.Levels && viewState.notes.length > 0
        Repeater {
            model: viewState.notes
            delegate: StyledText { required property string modelData; role: "reportBody"; width: parent.width; text: modelData; wrapMode: Text.Wrap }
        }
    }
}
