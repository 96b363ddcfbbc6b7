pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Window
import Velmora
import Velmora.Report
import Velmora.Final.Shared
import Velmora.Final.TradedMargin

// One line of a margin view, drawn by its role (worded and decided in C++): the identity, headings, the
// period control, the two summaries, label and value rows, notes, expandable tiles and sections, the sales
// split, a bill block with its rate columns, a month bar, the series pills and actions.
//   line: the row's roles; ctx; selection (the period control's); acted(action), periodChosen(period),
//   periodControl(controlState).
Item {
    id: root
    property var line
    property var ctx
    property var selection
    property var comparison: ({})
    property var chartColumns: null
    signal acted(string action)
    signal periodChosen(var period)
    signal comparisonChosen(var period)
    signal periodControl(var control)
    readonly property int role: line.role
    // Pairs stack when 14-point text is drawn larger than 21 points.
    readonly property bool large: 14 * AppTypography.scale > 21
    readonly property real screenWidth: Window.window ? Window.window.width : width
    readonly property real heroSize: screenWidth >= 350 ? 34 : 27
    objectName: line.lineKey
    implicitHeight: role === MarginLineRole.Divider ? 17 : body.implicitHeight + 8
    height: implicitHeight

    component T: StyledText {
        context: root.ctx
        tint: AppColors.ink
        wrapMode: Text.Wrap
    }
    component Tap: MouseArea {
        anchors.fill: parent
        cursorShape: Qt.PointingHandCursor
        onClicked: root.acted(root.line.action)
    }

    Rectangle {
        visible: root.role === MarginLineRole.Divider
        y: 8; width: parent.width; height: 1
        color: AppColors.border
    }
    Column {
        id: body
        visible: root.role !== MarginLineRole.Divider
        width: parent.width
        y: 4
        spacing: 4

        T { visible: root.role === MarginLineRole.Company; width: parent.width; role: "reportBody"; tint: AppColors.muted; text: root.line.label }
        T { visible: root.role === MarginLineRole.Title; width: parent.width; role: "title"; text: root.line.label }
        T { visible: root.role === MarginLineRole.Caption; width: parent.width; role: "caption"; tint: AppColors.muted; text: root.line.label }
        T { visible: root.role === MarginLineRole.Heading; width: parent.width; role: "reportSection"; text: root.line.label; topPadding: 6 }
        T { visible: root.role === MarginLineRole.Note; width: parent.width; role: "reportBody"; tint: AppColors.reportSupport; text: root.line.label }
        // A list entry's name: tappable in the accent colour when it opens something.
        Item {
            visible: root.role === MarginLineRole.RowName || root.role === MarginLineRole.Tile
            width: parent.width
            height: visible ? Math.max(root.role === MarginLineRole.Tile ? 48 : 0, nameText.height + (root.role === MarginLineRole.Tile ? 16 : 0)) : 0
            activeFocusOnTab: visible && root.line.action !== ""
            Accessible.role: Accessible.Button
            Accessible.name: root.line.label
            Keys.onReturnPressed: root.acted(root.line.action)
            T {
                id: nameText
                y: root.role === MarginLineRole.Tile ? 8 : 0
                width: parent.width - (root.role === MarginLineRole.Tile ? 24 : 0)
                role: "reportName"
                tint: root.line.action !== "" ? AppColors.accent : AppColors.ink
                text: root.line.label
            }
            T { visible: root.role === MarginLineRole.Tile; x: parent.width - 16; y: 8; tint: AppColors.muted; text: "›" }
            Rectangle {
                visible: parent.activeFocus
                anchors.fill: parent; color: "transparent"; border.width: 2; border.color: AppColors.accent; radius: 4
            }
            Tap { enabled: root.line.action !== "" }
        }
        // One hero figure: its label, the figure, the exact amount.
        Column {
            visible: root.role === MarginLineRole.Hero
            width: parent.width
            spacing: 2
            T { width: parent.width; role: "reportKicker"; tint: AppColors.muted; text: root.line.label }
            StyledText {
                objectName: "marginHero"
                width: parent.width
                context: root.ctx
                role: "reportHero"
                size: root.heroSize
                tint: AppColors.ink
                wrapMode: Text.Wrap
                text: root.line.value
            }
            T { width: parent.width; role: "reportExact"; tint: AppColors.muted; text: root.line.detail }
        }
        BoundLoader {
            active: root.role === MarginLineRole.ComparePeriod
            visible: active
            width: parent.width
            sourceComponent: FinalComparisonDateControl {
                objectName: "traded-margin-compare-control"
                width: body.width
                compare: true
                selection: root.selection
                comparison: root.comparison
                onMainChosen: (period) => root.periodChosen(period)
                onComparisonChosen: (period) => root.comparisonChosen(period)
                Component.onCompleted: root.periodControl(controlState)
            }
        }
        // A wrapping row of pills (dimension, limit).
        Flow {
            visible: root.role === MarginLineRole.Choices
            width: parent.width
            spacing: 12
            Repeater {
                model: root.role === MarginLineRole.Choices ? root.line.choices : []
                MarginSelectorPill {
                    required property int index
                    required property string modelData
                    objectName: root.line.lineKey + "-" + index
                    label: modelData
                    selected: index === root.line.chosen
                    onPressed: root.acted(root.line.choiceActions[index])
                }
            }
        }

        BoundLoader {
            active: root.role === MarginLineRole.Period
            visible: active
            width: parent.width
            sourceComponent: FinalDateControl {
                objectName: "traded-margin-date-control"
                width: body.width
                selection: root.selection
                onPeriodChosen: (period) => root.periodChosen(period)
                Component.onCompleted: root.periodControl(controlState)
            }
        }

        // The two summaries: side by side, stacked at the large text scale or when a figure is wider than its
        // half (a figure never breaks across lines: "₹12.94" over "K").
        Flow {
            id: summaries
            objectName: "marginSummaries"
            visible: root.role === MarginLineRole.Summaries
            width: parent.width
            spacing: 12
            readonly property real half: (body.width - 12) / 2
            readonly property var heroFont: AppTypography.reportHero(root.ctx, root.heroSize).font
            readonly property bool stacked: root.large || Math.max(firstFigure.advanceWidth, secondFigure.advanceWidth) > half
            TextMetrics { id: firstFigure; font: summaries.heroFont; text: root.role === MarginLineRole.Summaries ? String(root.line.value ?? "") : "" }
            TextMetrics { id: secondFigure; font: summaries.heroFont; text: root.role === MarginLineRole.Summaries ? String(root.line.value2 ?? "") : "" }
            Repeater {
                model: root.role === MarginLineRole.Summaries ? 2 : 0
                Column {
                    id: summaryDelegate
                    required property int index
                    width: summaries.stacked ? body.width : summaries.half
                    spacing: 2
                    T { width: parent.width; role: "reportKicker"; tint: AppColors.muted; text: summaryDelegate.index === 0 ? root.line.label : root.line.label2 }
                    StyledText {
                        objectName: summaryDelegate.index === 0 ? "marginGrossProfit" : "marginPercent"
                        width: parent.width
                        context: root.ctx
                        role: "reportHero"
                        size: root.heroSize
                        tint: AppColors.ink
                        wrapMode: Text.Wrap
                        text: summaryDelegate.index === 0 ? root.line.value : root.line.value2
                    }
                    T { width: parent.width; role: "reportExact"; tint: AppColors.muted; text: summaryDelegate.index === 0 ? root.line.detail : root.line.detail2 }
                }
            }
        }

        // A label and its value: the value at the right, under the label at the large text scale.
        Item {
            visible: root.role === MarginLineRole.Row
            width: parent.width
            height: visible ? (root.large ? rowLabel.height + rowValue.height + 2 : Math.max(rowLabel.height, rowValue.height)) : 0
            Column {
                id: rowLabel
                width: root.large ? parent.width : parent.width * 0.6
                T { width: parent.width; role: root.line.total ? "reportName" : "reportBody"; text: root.line.label }
                T { visible: root.line.detail !== ""; width: parent.width; role: "caption"; tint: AppColors.muted; text: root.line.detail }
            }
            T {
                id: rowValue
                x: root.large ? 0 : parent.width * 0.6 + 8
                y: root.large ? rowLabel.height + 2 : 0
                width: root.large ? parent.width : parent.width * 0.4 - 8
                horizontalAlignment: root.large ? Text.AlignLeft : Text.AlignRight
                role: "reportMetric"
                text: root.line.value
            }
            Tap { enabled: root.line.action !== "" }
        }

        // The centred total of net sales.
        Column {
            visible: root.role === MarginLineRole.Total
            width: parent.width
            spacing: 2
            T { width: parent.width; horizontalAlignment: Text.AlignHCenter; role: "caption"; tint: AppColors.muted; text: root.line.label }
            T { objectName: "marginNetSales"; width: parent.width; horizontalAlignment: Text.AlignHCenter; role: "reportSection"; text: root.line.value }
            T { width: parent.width; horizontalAlignment: Text.AlignHCenter; role: "reportExact"; tint: AppColors.muted; text: root.line.detail }
        }

        // The sales split: cost in the border colour, then the profit in the income colour.
        Item {
            visible: root.role === MarginLineRole.Split
            width: parent.width
            height: visible ? 10 : 0
            Accessible.role: Accessible.Graphic
            Accessible.name: root.line.label
            Rectangle { anchors.fill: parent; radius: 5; color: "transparent"; border.color: AppColors.border }
            Rectangle { width: parent.width * root.line.start; height: parent.height; radius: 5; color: AppColors.border }
            Rectangle { x: parent.width * root.line.start; width: parent.width * root.line.end; height: parent.height; radius: 5; color: AppColors.base(0) }
        }

        // The split's two columns: left and right aligned, stacked at the large text scale.
        Flow {
            visible: root.role === MarginLineRole.SplitLabels
            width: parent.width
            spacing: 12
            Repeater {
                model: root.role === MarginLineRole.SplitLabels ? 2 : 0
                Column {
                    id: splitLabelDelegate
                    required property int index
                    width: root.large ? body.width : (body.width - 12) / 2
                    readonly property int align: index === 1 && !root.large ? Text.AlignRight : Text.AlignLeft
                    T { width: parent.width; horizontalAlignment: parent.align; role: "caption"; tint: AppColors.muted; text: splitLabelDelegate.index === 0 ? root.line.label : root.line.label2 }
                    T { width: parent.width; horizontalAlignment: parent.align; role: "reportSection"; text: splitLabelDelegate.index === 0 ? root.line.value : root.line.value2 }
                    T { width: parent.width; horizontalAlignment: parent.align; role: "reportExact"; tint: AppColors.muted; text: splitLabelDelegate.index === 0 ? root.line.detail : root.line.detail2 }
                }
            }
        }

        // An expandable tile or section: the title in the accent colour, its text inside when open.
        Item {
            visible: root.role === MarginLineRole.Explanation || root.role === MarginLineRole.Section
            width: parent.width
            height: visible ? Math.max(44, tileTitle.height + 12) : 0
            activeFocusOnTab: visible
            Accessible.role: Accessible.Button
            Accessible.name: root.line.label
            Keys.onReturnPressed: root.acted(root.line.action)
            T { id: tileMark; y: 6; role: "reportAction"; tint: AppColors.accent; text: root.role === MarginLineRole.Explanation ? "ⓘ" : (root.line.expanded ? "▾" : "▸") }
            T {
                id: tileTitle
                x: 28; y: 6
                width: parent.width - x - 24
                role: "reportAction"; tint: AppColors.accent
                text: root.line.label
            }
            T { x: parent.width - 18; y: 6; visible: root.role === MarginLineRole.Explanation; tint: AppColors.muted; text: root.line.expanded ? "▴" : "▾" }
            Rectangle {
                visible: parent.activeFocus
                anchors.fill: parent; color: "transparent"; border.width: 2; border.color: AppColors.accent; radius: 6
            }
            Tap {}
        }
        T {
            visible: root.role === MarginLineRole.Explanation && root.line.expanded
            width: parent.width
            leftPadding: 28
            role: "reportBody"; tint: AppColors.reportSupport
            text: root.line.note
        }

        // A bill: party, number and date, the three rate columns, its gross profit.
        Rectangle {
            visible: root.role === MarginLineRole.BillBlock
            width: parent.width
            height: visible ? billColumn.height + 20 : 0
            radius: 12
            color: AppColors.card
            border.color: AppColors.border
            activeFocusOnTab: visible
            Accessible.role: Accessible.Button
            Accessible.name: root.line.label + " " + root.line.detail
            Keys.onReturnPressed: root.acted(root.line.action)
            Column {
                id: billColumn
                x: 12; y: 10
                width: parent.width - 24
                spacing: 6
                T { width: parent.width; role: "reportName"; tint: AppColors.accent; text: root.line.label }
                T { width: parent.width; role: "caption"; tint: AppColors.reportSupport; text: root.line.detail }
                Flow {
                    width: parent.width
                    spacing: 8
                    Repeater {
                        model: root.role === MarginLineRole.BillBlock ? 3 : 0
                        Column {
                            id: billBlockDelegate
                            required property int index
                            width: root.large ? billColumn.width : (billColumn.width - 16) / 3
                            T { width: parent.width; role: "caption"; tint: AppColors.muted
                                text: billBlockDelegate.index === 0 ? root.line.rate1 : billBlockDelegate.index === 1 ? root.line.rate2 : root.line.rate3 }
                            StyledText {
                                width: parent.width
                                context: root.ctx
                                role: "reportMetric"
                                size: 15
                                tint: AppColors.ink
                                wrapMode: Text.Wrap
                                text: billBlockDelegate.index === 0 ? root.line.figure1 : billBlockDelegate.index === 1 ? root.line.figure2 : root.line.figure3
                            }
                        }
                    }
                }
                T { visible: root.line.note !== ""; width: parent.width; role: "reportBody"; tint: AppColors.reportSupport; text: root.line.note }
                Rectangle { width: parent.width; height: 1; color: AppColors.border }
                Item {
                    width: parent.width
                    height: root.large ? gpLabel.height + gpValue.height : Math.max(gpLabel.height, gpValue.height)
                    Column {
                        id: gpLabel
                        width: root.large ? parent.width : parent.width * 0.55
                        T { width: parent.width; role: "reportName"; text: "Gross profit" }
                        T { width: parent.width; role: "caption"; tint: AppColors.muted; text: root.line.detail2 }
                    }
                    T {
                        id: gpValue
                        x: root.large ? 0 : parent.width * 0.55 + 8
                        y: root.large ? gpLabel.height : 0
                        width: root.large ? parent.width : parent.width * 0.45 - 8
                        horizontalAlignment: root.large ? Text.AlignLeft : Text.AlignRight
                        role: "reportMetric"
                        text: root.line.value
                    }
                }
            }
            Rectangle {
                visible: parent.activeFocus
                anchors.fill: parent; anchors.margins: -2; radius: 14
                color: "transparent"; border.width: 2; border.color: AppColors.accent
            }
            Tap {}
        }

        // A trend chart: its title, its scale, then the strip of months (opening at its right end when it
        // overflows, with the hint under it).
        Column {
            id: chartBlock
            visible: root.role === MarginLineRole.Chart
            width: parent.width
            spacing: 12
            readonly property int periods: root.role === MarginLineRole.Chart && root.chartColumns ? root.chartColumns.count : 0
            readonly property real columnWidth: canvas.columnWidthFor(width, Math.max(1, periods), AppTypography.scale)
            readonly property bool overflowing: canvas.overflowsFor(width, periods, AppTypography.scale)
            T { width: parent.width; role: "reportSection"; text: root.line.label }
            T { width: parent.width; role: "reportChart"; tint: AppColors.reportSupport; text: root.line.detail }
            Flickable {
                id: strip
                objectName: root.line.lineKey + "-strip"
                width: parent.width
                height: columnsRow.height
                contentWidth: columnsRow.width
                flickableDirection: Flickable.HorizontalFlick
                boundsBehavior: Flickable.StopAtBounds
                clip: true
                interactive: chartBlock.overflowing
                contentX: chartBlock.overflowing ? Math.max(0, contentWidth - width) : 0
                Item {
                    width: columnsRow.width
                    height: columnsRow.height
                    MarginTrendCanvas {
                        id: canvas
                        width: columnsRow.width
                        height: 180
                        bars: root.line.value === "bars"
                        columns: root.role === MarginLineRole.Chart ? root.chartColumns : null
                        zero: root.line.total ? root.line.zero : undefined
                        gridColor: AppColors.border
                        lineColor: AppColors.muted
                        cardColor: AppColors.card
                        incomeColor: AppColors.base(0)
                        expenseColor: AppColors.base(1)
                    }
                    Row {
                        id: columnsRow
                        Repeater {
                            model: root.role === MarginLineRole.Chart ? root.chartColumns : null
                            Item {
                                id: chartColumnDelegate
                                required property string label
                                required property string notes
                                required property string action
                                required property string accessible
                                required property int index
                                objectName: root.line.lineKey + "-month-" + index
                                width: chartBlock.columnWidth
                                height: 180 + monthText.height + 12
                                Accessible.role: Accessible.Button
                                Accessible.name: accessible
                                activeFocusOnTab: true
                                Keys.onReturnPressed: root.acted(action)
                                StyledText {
                                    id: monthText
                                    y: 184
                                    width: parent.width
                                    horizontalAlignment: Text.AlignHCenter
                                    role: "chartMeta"; context: root.ctx; tint: AppColors.reportSupport
                                    wrapMode: Text.Wrap
                                    text: chartColumnDelegate.label + (chartColumnDelegate.notes !== "" ? "\n" + chartColumnDelegate.notes : "")
                                }
                                Rectangle {
                                    visible: parent.activeFocus
                                    anchors.fill: parent; color: "transparent"; border.width: 2; border.color: AppColors.accent; radius: 4
                                }
                                MouseArea { anchors.fill: parent; cursorShape: Qt.PointingHandCursor; onClicked: root.acted(chartColumnDelegate.action) }
                            }
                        }
                    }
                }
            }
            T {
                objectName: root.line.lineKey + "-swipe"
                visible: chartBlock.overflowing
                width: parent.width
                role: "reportChart"; tint: AppColors.reportSupport
                text: "Swipe to see earlier months →"
            }
        }

        // A bar between its two ratios against the zero line: an item's contribution or a month's margin.
        Item {
            visible: root.role === MarginLineRole.Bar
            width: parent.width
            height: visible ? 18 : 0
            Accessible.role: Accessible.Graphic
            Accessible.name: root.line.label
            MarginContributionBar {
                objectName: root.line.lineKey + "-shape"
                anchors.fill: parent
                startRatio: root.line.start
                endRatio: root.line.end
                zeroRatio: root.line.zero
                value: root.line.negative ? "-1" : "1"
            }
            Tap {}
        }

        // The series pills.
        Flow {
            visible: root.role === MarginLineRole.Pills
            width: parent.width
            spacing: 12
            Repeater {
                model: root.role === MarginLineRole.Pills ? 2 : 0
                MarginSelectorPill {
                    required property int index
                    objectName: index === 0 ? "marginSeriesMoney" : "marginSeriesPercent"
                    label: index === 0 ? root.line.label : root.line.label2
                    selected: (index === 1) === root.line.total
                    onPressed: root.acted(index === 0 ? "series:money" : "series:percent")
                }
            }
        }

        VButton {
            role: VButton.Text
            look: MarginLooks.action
            visible: root.role === MarginLineRole.Action
            width: parent.width
            wrap: true
            text: root.line.label
            active: root.line.enabledNow
            onTapped: root.acted(root.line.action)
        }
    }
}
