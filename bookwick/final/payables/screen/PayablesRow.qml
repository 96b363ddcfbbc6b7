pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Velmora
import Velmora.Report
import Velmora.QbKit
import Velmora.Final.Shared
import Velmora.Final.Payables

// One row of a payables view or page, drawn by its kind; every text, amount, colour role and layout choice
// comes from the row. A row on a card sits on the card colour; taps go to the state by the row's key.
//   row (the row, a payablesRowData value), owner (the PayablesPageState).
Item {
    id: root
    property payablesRowData row
    property var owner
    readonly property var ctx: AppTypography.context
    readonly property real pad: row.inCard ? 16 : 0
    readonly property real innerWidth: Math.max(0, width - 2 * pad)
    objectName: row.key
    implicitHeight: body.item ? body.item.implicitHeight + (row.cardFirst ? 12 : 0) + (row.cardLast ? 12 : 0) : 0
    Accessible.role: row.tappable ? Accessible.Button : Accessible.StaticText
    Accessible.name: row.text

    function toneColor(tone, fallback) {
        switch (tone) {
        case "danger": return AppColors.dangerInk
        case "expense": return AppColors.base(1)
        case "muted": return AppColors.muted
        case "ink": return AppColors.ink
        case "support": return AppColors.reportSupport
        case "accent": return AppColors.accent
        case "border": return AppColors.border
        case "neutral": return Qt.rgba((AppColors.base(3).r + AppColors.border.r) / 2, (AppColors.base(3).g + AppColors.border.g) / 2,
                                       (AppColors.base(3).b + AppColors.border.b) / 2, 1)
        default: return fallback
        }
    }
    // A tone as text: the expense colour is a chart colour, lifted or darkened to be read on the card.
    function textColor(tone, fallback) {
        if (tone === "expense")
            return AppColors.card.hslLightness < 0.5 ? Qt.lighter(AppColors.base(1), 1.25) : Qt.darker(AppColors.base(1), 1.4)
        return toneColor(tone, fallback)
    }
    function styleOf(role) {
        if (role === "pageHeading") return AppTypography.weighted(AppTypography.reportTitle(ctx, 16), 600)
        return AppTypography.style(role === "" ? "reportBody" : role, ctx)
    }
    readonly property var textStyle: styleOf(row.textStyle)
    readonly property color barFill: row.neutral ? toneColor("neutral") : AppColors.base(1)

    Rectangle {
        visible: root.row.inCard
        anchors.fill: parent
        color: AppColors.card
        radius: root.row.cardFirst || root.row.cardLast ? 16 : 0
        Rectangle { visible: !root.row.cardFirst; width: parent.width; height: parent.height / 2; color: parent.color }
        Rectangle { visible: !root.row.cardLast; y: parent.height / 2; width: parent.width; height: parent.height / 2; color: parent.color }
    }
    Rectangle {
        visible: root.row.tint
        anchors.fill: parent
        color: Qt.rgba(AppColors.dangerInk.r, AppColors.dangerInk.g, AppColors.dangerInk.b, 0.04)
    }
    BoundLoader {
        id: body
        x: root.pad + root.row.indent
        y: root.row.cardFirst ? 12 : 0
        width: Math.max(0, root.innerWidth - root.row.indent)
        sourceComponent: {
            switch (root.row.kind) {
            case PayablesRows.Divider: return divider
            case PayablesRows.Gap: return gap
            case PayablesRows.Money: return money
            case PayablesRows.Graph: return graph
            case PayablesRows.Ageing: return ageing
            case PayablesRows.Closing: return closing
            case PayablesRows.BandBlock: return bandBlock
            case PayablesRows.Timing: case PayablesRows.Detail: case PayablesRows.Line: return pair
            case PayablesRows.Segments: return segments
            case PayablesRows.Tabs: return tabs
            case PayablesRows.Clock: return clock
            case PayablesRows.Foldout: return foldout
            case PayablesRows.Summary: return summary
            case PayablesRows.Figure: return figure
            case PayablesRows.Exact: return exact
            case PayablesRows.Failure: return failure
            case PayablesRows.Heading: case PayablesRows.TitleInfo: case PayablesRows.TitleSearch: case PayablesRows.TitleChevron: return titled
            case PayablesRows.Link: return link
            case PayablesRows.DateRow: return dateRow
            case PayablesRows.IconTitle: return iconTitle
            case PayablesRows.Button: case PayablesRows.Action: case PayablesRows.Outlined: case PayablesRows.LinkLine: return button
            case PayablesRows.Empty: case PayablesRows.Note: return note
            case PayablesRows.Nil: return nil
            case PayablesRows.Entry: return entry
            case PayablesRows.Spinner: return spinner
            case PayablesRows.Progress: return progress
            case PayablesRows.Window: return windowCard
            case PayablesRows.Period: return period
            case PayablesRows.Compare: return compare
            case PayablesRows.Chips: return chips
            case PayablesRows.Search: return search
            case PayablesRows.MatrixNav: return matrixNav
            case PayablesRows.MatrixHead: case PayablesRows.MatrixRow: case PayablesRows.MatrixTotals: return matrixLine
            default: return plain
            }
        }
    }

    Component { id: divider; Item { implicitHeight: 9; Rectangle { y: 4; width: parent.width; height: 1; color: AppColors.border } } }
    Component { id: gap; Item { implicitHeight: 16 } }
    Component { id: spinner; Item { implicitHeight: 64; BusyIndicator { anchors.centerIn: parent; running: true } } }
    Component { id: progress; Item { implicitHeight: 12; ProgressBar { objectName: root.row.key + "-bar"; y: 4; width: parent.width; indeterminate: true } } }
    // A card of dates with its action word: beside the dates, or under them when the row says so.
    Component {
        id: windowCard
        Item {
            implicitHeight: Math.max(44, (root.row.stacked ? dates.implicitHeight + 4 + change.implicitHeight : Math.max(dates.implicitHeight, change.implicitHeight)) + 8)
            Column {
                id: dates
                y: 4
                width: root.row.stacked ? parent.width : parent.width - change.implicitWidth - 12
                VText { width: parent.width; wrapMode: Text.Wrap; text: root.row.text; font: AppTypography.reportName(root.ctx).font; color: AppColors.ink }
                VText { width: parent.width; wrapMode: Text.Wrap; text: root.row.caption; font: AppTypography.reportBody(root.ctx).font
                        color: AppTypography.reportBody(root.ctx).color }
            }
            VText { id: change; objectName: root.row.key + "-change"; x: root.row.stacked ? 0 : parent.width - implicitWidth
                    y: root.row.stacked ? dates.y + dates.implicitHeight + 4 : (parent.height - implicitHeight) / 2
                    text: root.row.note; font: AppTypography.reportAction(root.ctx).font; color: AppColors.accent }
            VTapArea { Accessible.name: root.row.text + ", " + root.row.note; onTapped: root.owner.tap(root.row.key) }
        }
    }
    // The page's period control: the held period (from, to, label) in; a new one goes to the owner.
    Component {
        id: period
        Item {
            implicitHeight: control.implicitHeight + 8
            FinalDateControl {
                id: control
                y: 4
                width: parent.width
                selection: ({ fromYmd: root.row.text, toYmd: root.row.caption, label: root.row.note, key: "custom", description: "",
                              includesFuture: false })
                onPeriodChosen: (chosen) => root.owner.choosePeriod(chosen)
                Component.onCompleted: root.owner.attachPeriodControl(controlState)
            }
        }
    }
    // The page's period with its comparison: both periods and the relation in; every change goes to the owner.
    Component {
        id: compare
        Item {
            implicitHeight: control.implicitHeight + 8
            FinalCompareControl {
                id: control
                objectName: root.row.key + "-control"
                y: 4
                width: parent.width
                selection: ({ fromYmd: root.row.text, toYmd: root.row.caption, label: "Custom range", key: "custom", description: "",
                              includesFuture: false })
                relation: root.row.note
                comparison: ({ fromYmd: root.row.figure, toYmd: root.row.detail, label: "Custom range", key: "custom", description: "",
                               includesFuture: false })
                onMainChosen: (chosen) => root.owner.applyMainPeriod(chosen)
                onCompareRemoved: root.owner.removeComparison()
                onChoiceChosen: (choice) => root.owner.applyCompareChoice(choice)
                Component.onCompleted: root.owner.attachCompareControl(controlState)
            }
        }
    }
    Component {
        id: plain
        Item {
            implicitHeight: t.implicitHeight + 8
            VText { id: t; y: 4; width: parent.width; wrapMode: Text.Wrap; text: root.row.text; font: root.textStyle.font
                    color: root.textColor(root.row.tone, root.textStyle.color) }
            VTapArea { enabled: root.row.tappable; onTapped: root.owner.tap(root.row.key) }
        }
    }
    Component {
        id: note
        Item {
            implicitHeight: n.implicitHeight
            QbNote { id: n; width: parent.width; text: root.row.text }
            VTapArea { enabled: root.row.tappable; onTapped: root.owner.tap(root.row.key) }
        }
    }
    Component {
        id: money
        Item {
            implicitHeight: col.implicitHeight + 16
            Column {
                id: col
                y: 8
                width: parent.width
                spacing: 4
                Item {
                    width: parent.width
                    height: root.row.stacked ? stackLabel.implicitHeight + 8 + stackAmount.implicitHeight : Math.max(lineLabel.implicitHeight, lineAmount.implicitHeight)
                    VText { id: lineLabel; visible: !root.row.stacked; width: parent.width - lineAmount.width - 20 - 8; wrapMode: Text.Wrap
                            text: root.row.text; font: AppTypography.reportName(root.ctx).font; color: AppColors.ink }
                    QbExactAmount { id: lineAmount; visible: !root.row.stacked; width: Math.min(implicitWidth, parent.width * 0.6); x: parent.width - width - 20
                                    text: root.row.amount; prominent: true; wrap: true; align: Text.AlignRight }
                    VText { id: stackLabel; visible: root.row.stacked; width: parent.width; wrapMode: Text.Wrap
                            text: root.row.text; font: AppTypography.reportName(root.ctx).font; color: AppColors.ink }
                    QbExactAmount { id: stackAmount; visible: root.row.stacked; y: stackLabel.implicitHeight + 8; width: parent.width - 20
                                    text: root.row.amount; prominent: true; wrap: true; align: Text.AlignRight }
                    VText { visible: root.row.chevron; x: parent.width - 20; y: root.row.stacked ? stackAmount.y : 0; width: 20
                            horizontalAlignment: Text.AlignHCenter; text: "›"; font.pixelSize: 20 * AppTypography.scale; color: AppColors.accent }
                }
                VText { visible: root.row.detail !== ""; width: parent.width; wrapMode: Text.Wrap; text: root.row.detail
                        font: AppTypography.reportBody(root.ctx).font; color: AppTypography.reportBody(root.ctx).color }
            }
            VTapArea { enabled: root.row.tappable; onTapped: root.owner.tap(root.row.key) }
        }
    }
    Component {
        id: graph
        Item {
            implicitHeight: col.implicitHeight + 2 * root.row.space
            Column {
                id: col
                y: root.row.space
                width: parent.width
                spacing: 4
                VText { visible: root.row.stacked; width: parent.width; wrapMode: Text.Wrap; text: root.row.text; font: root.textStyle.font; color: AppColors.ink }
                Item {
                    width: parent.width
                    height: Math.max(label.visible ? label.implicitHeight : 0, amount.implicitHeight)
                    VText { id: label; visible: !root.row.stacked; width: Math.max(0, parent.width - amount.width - 28); wrapMode: Text.Wrap
                            text: root.row.text; font: root.textStyle.font; color: AppColors.ink }
                    QbExactAmount { id: amount; width: root.row.stacked ? parent.width - 24 : Math.min(implicitWidth, parent.width * 0.6)
                                    x: parent.width - 24 - width; text: root.row.amount; prominent: true; wrap: true; align: Text.AlignRight }
                    VText { x: parent.width - 20; width: 20; horizontalAlignment: Text.AlignHCenter; text: "›"
                            font.pixelSize: 20 * AppTypography.scale; color: AppColors.accent }
                }
                VText { visible: root.row.note !== ""; width: parent.width; wrapMode: Text.Wrap; text: root.row.note
                        font: AppTypography.reportChart(root.ctx).font; color: AppTypography.reportChart(root.ctx).color }
                Rectangle {
                    visible: root.row.share >= 0
                    width: parent.width; height: root.row.prominent ? 5 : 7; radius: height / 2; color: AppColors.track
                    Accessible.ignored: true
                    Rectangle { width: parent.width * QbKit.barThousandths(root.row.share) / 1000; height: parent.height; radius: parent.radius; color: root.barFill }
                }
            }
            VTapArea { onTapped: root.owner.tap(root.row.key) }
        }
    }
    // A creditor in the single-band form: the name, 8 below "Closing balance", then its compact and exact amounts.
    Component {
        id: closing
        Item {
            implicitHeight: closingCol.implicitHeight + 24
            Column {
                id: closingCol
                y: 12
                width: parent.width - 24
                VText { objectName: root.row.key + "-name"; width: parent.width; wrapMode: Text.Wrap; text: root.row.text; lineHeight: 1.4
                        font: AppTypography.reportName(root.ctx).font; color: AppColors.ink }
                Item { width: 1; height: 8 }
                VText { objectName: root.row.key + "-caption"; width: parent.width; wrapMode: Text.Wrap; text: root.row.caption
                        font: AppTypography.reportChart(root.ctx).font; color: AppTypography.reportChart(root.ctx).color }
                Item { width: 1; height: 4 }
                VText { objectName: root.row.detail; width: parent.width; wrapMode: Text.Wrap; text: root.row.figure; lineHeight: 1.4
                        font: AppTypography.reportMetric(root.ctx).font; color: AppColors.ink }
                Item { width: 1; height: 4 }
                QbExactAmount { objectName: root.row.key + "-exact"; width: parent.width; text: root.row.amount }
            }
            VText { x: parent.width - 20; y: 12; width: 20; horizontalAlignment: Text.AlignHCenter; text: "›"
                    font.pixelSize: 20 * AppTypography.scale; color: AppColors.accent }
            VTapArea { enabled: root.row.tappable; Accessible.name: root.row.text; onTapped: root.owner.tap(root.row.key) }
        }
    }
    // A band amount of the single-band form: the caption over the amount, right-aligned; at least 44 high.
    Component {
        id: bandBlock
        Item {
            id: blockItem
            readonly property var amountStyle: AppTypography.style("reportExact", root.ctx, root.toneColor(root.row.tone, AppColors.accent))
            implicitHeight: Math.max(44, blockCol.implicitHeight + 24)
            Column {
                id: blockCol
                y: 12
                width: parent.width
                spacing: 4
                VText { width: parent.width; wrapMode: Text.Wrap; text: root.row.text; lineHeight: 1.4
                        font: AppTypography.reportChart(root.ctx).font; color: AppTypography.reportChart(root.ctx).color }
                VText { objectName: root.row.key + "-figure"; visible: root.row.figure !== ""; width: parent.width; horizontalAlignment: Text.AlignRight
                        wrapMode: Text.Wrap; text: root.row.figure; font: blockItem.amountStyle.font; color: blockItem.amountStyle.color
                        lineHeight: 1.5 }
                QbExactAmount { objectName: root.row.key + "-exact"; visible: root.row.amount !== ""; width: parent.width; text: root.row.amount
                                align: Text.AlignRight; style: blockItem.amountStyle }
            }
            VTapArea { enabled: root.row.tappable; Accessible.name: root.row.text; onTapped: root.owner.tap(root.row.key) }
        }
    }
    Component {
        id: ageing
        Item {
            id: ageingItem
            implicitHeight: col.implicitHeight + 16
            readonly property var figureStyle: AppTypography.reportMetric(root.ctx, root.row.tone === "support" ? AppColors.reportSupport : undefined)
            Column {
                id: col
                y: 8
                width: parent.width
                spacing: 4
                VText { visible: root.row.stacked; width: parent.width; wrapMode: Text.Wrap; text: root.row.text; font: AppTypography.reportName(root.ctx).font; color: AppColors.ink }
                Item {
                    width: parent.width
                    height: Math.max(title.visible ? title.implicitHeight : 0, shortFig.implicitHeight)
                    VText { id: title; visible: !root.row.stacked; width: Math.max(0, parent.width - shortFig.implicitWidth - 28); wrapMode: Text.Wrap
                            text: root.row.text; font: AppTypography.reportName(root.ctx).font; color: AppColors.ink }
                    VText { id: shortFig; x: root.row.stacked ? 0 : parent.width - 24 - implicitWidth; text: root.row.figure
                            font: ageingItem.figureStyle.font; color: ageingItem.figureStyle.color }
                    VText { x: parent.width - 20; width: 20; horizontalAlignment: Text.AlignHCenter; text: "›"; font.pixelSize: 20 * AppTypography.scale; color: AppColors.accent }
                }
                Item {
                    width: parent.width
                    height: root.row.stacked ? cap.implicitHeight + ex.implicitHeight + 4 : Math.max(cap.implicitHeight, ex.implicitHeight)
                    VText { id: cap; width: root.row.stacked ? parent.width : Math.max(0, parent.width - 24 - ex.width - 8); wrapMode: Text.Wrap
                            text: root.row.caption; font: AppTypography.reportBody(root.ctx).font; color: AppTypography.reportBody(root.ctx).color }
                    QbExactAmount { id: ex; y: root.row.stacked ? cap.implicitHeight + 4 : 0; width: Math.min(implicitWidth, parent.width)
                                    x: root.row.stacked ? 0 : parent.width - 24 - width; text: root.row.amount
                                    style: AppTypography.reportBody(root.ctx); align: root.row.stacked ? Text.AlignLeft : Text.AlignRight }
                }
                VText { visible: root.row.note !== ""; width: parent.width; wrapMode: Text.Wrap; text: root.row.note
                        font: AppTypography.reportChart(root.ctx).font; color: AppTypography.reportChart(root.ctx).color }
                Rectangle {
                    visible: root.row.share >= 0
                    width: parent.width; height: 7; radius: 3.5; color: AppColors.track
                    Accessible.ignored: true
                    Rectangle { width: parent.width * QbKit.barThousandths(root.row.share) / 1000; height: parent.height; radius: parent.radius; color: root.barFill }
                }
            }
            VTapArea { onTapped: root.owner.tap(root.row.key) }
        }
    }
    Component {
        id: pair
        Item {
            implicitHeight: (root.row.stacked || lbl.implicitWidth + val.implicitWidth + 12 > width ? lbl.implicitHeight + 4 + val.implicitHeight
                                                                                                    : Math.max(lbl.implicitHeight, val.implicitHeight)) + 12
            readonly property bool wrapped: root.row.stacked || lbl.implicitWidth + val.implicitWidth + 12 > width
            VText { id: lbl; y: 6; width: parent.wrapped ? parent.width : Math.min(implicitWidth, parent.width - val.width - 12); wrapMode: Text.Wrap
                    text: root.row.text; font: AppTypography.reportBody(root.ctx).font; color: root.textColor(root.row.tone, AppTypography.reportBody(root.ctx).color) }
            QbExactAmount { id: val; y: parent.wrapped ? lbl.y + lbl.implicitHeight + 4 : 6; width: Math.min(implicitWidth, parent.width)
                            x: parent.width - width; text: root.row.amount; prominent: root.row.kind !== PayablesRows.Detail || root.row.prominent
                            style: root.row.prominent || root.row.kind === PayablesRows.Timing ? null : AppTypography.reportBody(root.ctx); align: Text.AlignRight }
            VTapArea { enabled: root.row.tappable; onTapped: root.owner.tap(root.row.key) }
        }
    }
    Component {
        id: entry
        Item {
            readonly property bool wrapped: entryLabel.implicitWidth + entryAmount.implicitWidth + 12 > width
            implicitHeight: entryCaption.implicitHeight + (wrapped ? entryLabel.implicitHeight + 4 + entryAmount.implicitHeight : Math.max(entryLabel.implicitHeight, entryAmount.implicitHeight)) + 16
            VText { id: entryCaption; width: parent.width; wrapMode: Text.Wrap; text: root.row.text; font: AppTypography.reportName(root.ctx).font; color: AppColors.ink }
            VText { id: entryLabel; y: entryCaption.implicitHeight + 6; width: parent.wrapped ? parent.width : implicitWidth; wrapMode: Text.Wrap
                    text: root.row.caption; font: AppTypography.reportBody(root.ctx).font; color: AppTypography.reportBody(root.ctx).color }
            QbExactAmount { id: entryAmount; y: parent.wrapped ? entryLabel.y + entryLabel.implicitHeight + 4 : entryLabel.y; width: Math.min(implicitWidth, parent.width)
                            x: parent.width - width; text: root.row.amount; prominent: true; align: Text.AlignRight }
            VTapArea { onTapped: root.owner.tap(root.row.key) }
        }
    }
    Component {
        id: segments
        Item {
            implicitHeight: 16
            Accessible.ignored: true
            Row {
                y: 4
                width: parent.width
                height: 8
                spacing: 0
                Repeater {
                    id: parts
                    model: root.row.items
                    Rectangle {
                        required property var modelData
                        readonly property real total: { let t = 0; for (let i = 0; i < root.row.items.length; ++i) t += root.row.items[i].weight; return t }
                        width: parent.width * modelData.weight / total
                        height: 8
                        color: root.toneColor(modelData.tone, AppColors.border)
                    }
                }
            }
            VTapArea { enabled: root.row.tappable; onTapped: root.owner.tap(root.row.key) }
        }
    }
    Component {
        id: tabs
        Grid {
            columns: root.row.stacked ? 1 : 2
            width: parent ? parent.width : 0
            Repeater {
                model: root.row.items
                Item {
                    id: itemDelegate
                    required property var modelData
                    objectName: modelData.key
                    width: root.row.stacked ? root.innerWidth : root.innerWidth / 2
                    height: Math.max(56, tabText.implicitHeight + 16)
                    Accessible.role: Accessible.PageTab
                    Accessible.name: modelData.text
                    Accessible.selected: modelData.selected
                    VText { id: tabText; anchors.centerIn: parent; width: parent.width - 8; horizontalAlignment: Text.AlignHCenter; wrapMode: Text.Wrap
                            text: itemDelegate.modelData.text; font: AppTypography.reportName(root.ctx).font; color: itemDelegate.modelData.selected ? AppColors.accent : AppColors.muted }
                    Rectangle { anchors.bottom: parent.bottom; width: parent.width; height: 2; color: itemDelegate.modelData.selected ? AppColors.accent : AppColors.border }
                    VTapArea { onTapped: root.owner.tap(itemDelegate.modelData.key) }
                }
            }
        }
    }
    Component {
        id: clock
        Column {
            width: parent ? parent.width : 0
            spacing: 8
            Rectangle {
                width: parent.width
                height: Math.max(44, opts.implicitHeight) + 8
                radius: 10
                color: AppColors.fill
                Accessible.role: Accessible.Grouping
                Accessible.name: "Age measured from"
                Row {
                    id: opts
                    x: 4; y: 4
                    width: parent.width - 8
                    Repeater {
                        model: root.row.items
                        Rectangle {
                            id: itemDelegate2
                            required property var modelData
                            objectName: modelData.key
                            width: opts.width / 2
                            height: Math.max(44, optText.implicitHeight + 12)
                            radius: 8
                            color: modelData.selected ? AppColors.card : "transparent"
                            Accessible.role: Accessible.RadioButton
                            Accessible.name: modelData.text
                            Accessible.checked: modelData.selected
                            VText { id: optText; anchors.centerIn: parent; width: parent.width - 8; horizontalAlignment: Text.AlignHCenter; wrapMode: Text.Wrap
                                    text: itemDelegate2.modelData.text; font: AppTypography.reportChart(root.ctx, itemDelegate2.modelData.selected).font; color: AppTypography.reportChart(root.ctx, itemDelegate2.modelData.selected).color }
                            VTapArea { enabled: !itemDelegate2.modelData.selected; onTapped: root.owner.tap(itemDelegate2.modelData.key) }
                        }
                    }
                }
            }
            VText { visible: root.row.caption !== ""; width: parent.width; wrapMode: Text.Wrap; text: root.row.caption
                    font: AppTypography.reportBody(root.ctx).font; color: AppTypography.reportBody(root.ctx).color }
        }
    }
    Component {
        id: foldout
        QbFoldOut {
            width: parent ? parent.width : 0
            name: root.row.key
            title: root.row.text
            Column {
                width: parent ? parent.width : 0
                spacing: 4
                Repeater {
                    model: root.row.items
                    Column {
                        id: itemDelegate3
                        required property var modelData
                        width: parent.width
                        VText { width: parent.width; text: itemDelegate3.modelData.title; font: AppTypography.reportSection(root.ctx).font; color: AppTypography.reportSection(root.ctx).color }
                        Repeater {
                            model: itemDelegate3.modelData.lines
                            VText { required property var modelData; width: parent.width; wrapMode: Text.Wrap; text: modelData
                                    font: AppTypography.caption(root.ctx).font; color: AppColors.reportSupport }
                        }
                    }
                }
            }
        }
    }
    Component {
        id: summary
        Item {
            implicitHeight: col.implicitHeight + 16
            Rectangle { width: parent.width; height: 1; color: AppColors.border }
            Column {
                id: col
                y: 8
                width: parent.width
                Item {
                    width: parent.width
                    height: Math.max(heads.implicitHeight, root.row.stacked ? 0 : fig.implicitHeight)
                    Column {
                        id: heads
                        width: parent.width - 24 - (root.row.stacked ? 0 : fig.implicitWidth + 8)
                        VText { width: parent.width; wrapMode: Text.Wrap; text: root.row.text; font: AppTypography.reportName(root.ctx).font
                                color: root.row.tone === "danger" ? AppColors.dangerInk : AppColors.ink }
                        VText { visible: root.row.caption !== ""; width: parent.width; wrapMode: Text.Wrap; text: root.row.caption
                                font: AppTypography.reportBody(root.ctx).font; color: AppTypography.reportBody(root.ctx).color }
                    }
                    Column { id: fig; visible: !root.row.stacked; x: parent.width - 24 - implicitWidth
                        VText { anchors.right: parent.right; text: root.row.figure; font: AppTypography.reportMetric(root.ctx).font; color: AppColors.ink }
                        QbExactAmount { width: implicitWidth; anchors.right: parent.right; text: root.row.amount } }
                    VText { x: parent.width - 20; width: 20; text: "›"; font.pixelSize: 20 * AppTypography.scale; color: AppColors.accent }
                }
                Column { visible: root.row.stacked; width: parent.width
                    VText { text: root.row.figure; font: AppTypography.reportMetric(root.ctx).font; color: AppColors.ink }
                    QbExactAmount { width: parent.width; text: root.row.amount } }
            }
            VTapArea { onTapped: root.owner.tap(root.row.key) }
        }
    }
    Component {
        id: figure
        Column {
            width: parent ? parent.width : 0
            VText { width: parent.width; wrapMode: Text.Wrap; text: root.row.text; color: AppColors.ink
                    font: AppTypography.reportHero(root.ctx, root.row.space > 0 ? root.row.space : QbKit.heroSize(root.Window.width)).font }
            QbExactAmount { visible: root.row.amount !== ""; width: parent.width; text: root.row.amount }
        }
    }
    Component { id: exact; Item { implicitHeight: e.implicitHeight + 8; QbExactAmount { id: e; y: 4; width: parent.width; text: root.row.text; prominent: true; wrap: true } } }
    Component {
        id: failure
        Column {
            width: parent ? parent.width : 0
            spacing: 8
            VText { width: parent.width; wrapMode: Text.Wrap; text: root.row.text; font: AppTypography.reportBody(root.ctx).font; color: AppTypography.reportBody(root.ctx).color }
            VButton { objectName: root.row.key + "-retry"; text: root.row.caption; onTapped: root.owner.tap(root.row.key)
                      look: FinalLooks.linkAction; width: Math.min(implicitWidth, parent.width); wrap: true }
        }
    }
    Component {
        id: titled
        Item {
            id: titledItem
            readonly property bool icon: root.row.kind !== PayablesRows.Heading
            readonly property bool hasTail: root.row.caption !== ""
            readonly property real tailWidth: hasTail ? (icon ? 44 : headAction.implicitWidth + 8) : 0
            // An action label that does not fit beside the title wraps under it; an icon always stays beside it.
            readonly property bool wrapped: hasTail && !icon && titleText.implicitWidth + tailWidth + 8 > width
            implicitHeight: wrapped ? titleText.implicitHeight + 44 : Math.max(titleText.implicitHeight, hasTail ? 44 : 0)
            VText { id: titleText; anchors.verticalCenter: titledItem.wrapped ? undefined : parent.verticalCenter
                    width: titledItem.wrapped ? parent.width : parent.width - titledItem.tailWidth - (titledItem.hasTail ? 8 : 0)
                    wrapMode: Text.Wrap; text: root.row.text; font: root.textStyle.font; color: root.textStyle.color }
            Item {
                id: tail
                visible: titledItem.hasTail
                x: titledItem.wrapped ? 0 : parent.width - width
                y: titledItem.wrapped ? titleText.implicitHeight : (parent.height - height) / 2
                width: titledItem.tailWidth
                height: 44
                objectName: root.row.key + "-action"
                Accessible.role: Accessible.Button
                Accessible.name: root.row.caption
                VText { id: headAction; anchors.centerIn: parent
                        text: !titledItem.icon ? root.row.caption : root.row.kind === PayablesRows.TitleInfo ? "ⓘ" : root.row.kind === PayablesRows.TitleSearch ? "⌕" : "›"
                        font: titledItem.icon ? Qt.font({ family: "DejaVu Sans", pixelSize: 22 * AppTypography.scale }) : AppTypography.reportAction(root.ctx).font
                        color: AppColors.accent }
                VTapArea { onTapped: root.owner.tap(root.row.key) }
                VToolTip { visible: titledItem.icon && hover.hovered; text: root.row.caption }
                HoverHandler { id: hover }
            }
        }
    }
    Component {
        id: link
        Item {
            implicitHeight: Math.max(44, lc.implicitHeight + 16)
            Column { id: lc; y: 8; width: parent.width - 28
                VText { width: parent.width; wrapMode: Text.Wrap; text: root.row.text; font: AppTypography.reportName(root.ctx).font; color: AppColors.ink }
                VText { visible: root.row.caption !== ""; width: parent.width; wrapMode: Text.Wrap; text: root.row.caption
                        font: AppTypography.reportBody(root.ctx).font; color: AppTypography.reportBody(root.ctx).color } }
            VText { x: parent.width - 20; anchors.verticalCenter: parent.verticalCenter; text: root.row.figure === "calendar" ? "▦" : root.row.figure === "expand" ? "⌄" : "›"
                    font.pixelSize: 20 * AppTypography.scale; color: AppColors.accent }
            VTapArea { onTapped: root.owner.tap(root.row.key) }
        }
    }
    // A tappable date line: the calendar mark, the date text, and the action word in the accent at the end.
    Component {
        id: dateRow
        Item {
            implicitHeight: Math.max(44, Math.max(dateText.implicitHeight, dateAction.implicitHeight) + 16)
            QbGlyph { id: dateMark; kind: "calendar"; width: 18; height: 18; anchors.verticalCenter: parent.verticalCenter; color: AppColors.accent }
            VText { id: dateText; x: dateMark.width + 10; anchors.verticalCenter: parent.verticalCenter
                    width: parent.width - x - dateAction.implicitWidth - 12; wrapMode: Text.Wrap; text: root.row.text
                    font: AppTypography.reportName(root.ctx).font; color: AppColors.ink }
            VText { id: dateAction; objectName: root.row.key + "-action"; x: parent.width - implicitWidth; anchors.verticalCenter: parent.verticalCenter
                    text: root.row.note; font: AppTypography.reportAction(root.ctx).font; color: AppColors.accent }
            VTapArea { Accessible.name: root.row.text + ", " + root.row.note; onTapped: root.owner.tap(root.row.key) }
        }
    }
    // A heading led by its icon in the accent.
    Component {
        id: iconTitle
        Item {
            implicitHeight: Math.max(28, headText.implicitHeight + 4)
            QbGlyph { id: headMark; objectName: root.row.key + "-icon"; kind: root.row.figure; width: 22; height: 22
                      anchors.verticalCenter: parent.verticalCenter; color: AppColors.accent }
            VText { id: headText; x: headMark.width + 8; anchors.verticalCenter: parent.verticalCenter; width: parent.width - x
                    wrapMode: Text.Wrap; text: root.row.text; font: root.textStyle.font; color: root.textStyle.color }
        }
    }
    Component {
        id: button
        Item {
            implicitHeight: Math.max(44, bt.implicitHeight + 12)
            Rectangle { visible: root.row.kind === PayablesRows.Outlined; width: bt.implicitWidth + 32; height: 40; y: (parent.height - 40) / 2; radius: 8
                        color: "transparent"; border.width: 1; border.color: AppColors.accent }
            VText { id: bt; x: root.row.kind === PayablesRows.Outlined ? 16 : 0; anchors.verticalCenter: parent.verticalCenter; width: Math.min(implicitWidth, parent.width)
                    wrapMode: Text.Wrap; text: root.row.text
                    font: root.row.kind === PayablesRows.LinkLine ? AppTypography.weighted(AppTypography.reportBody(root.ctx), 700).font : AppTypography.reportAction(root.ctx).font
                    color: AppColors.accent }
            VTapArea { enabled: root.row.tappable; onTapped: root.owner.tap(root.row.key) }
        }
    }
    Component {
        id: nil
        Item {
            implicitHeight: Math.max(44, nl.implicitHeight)
            Row { id: nl; anchors.verticalCenter: parent.verticalCenter
                VText { text: root.row.text; font: AppTypography.reportBody(root.ctx).font; color: AppTypography.reportBody(root.ctx).color }
                VText { visible: root.row.caption !== ""; text: root.row.caption; font: AppTypography.reportBody(root.ctx).font; color: AppColors.accent } }
            VTapArea { enabled: root.row.tappable; onTapped: root.owner.tap(root.row.key) }
        }
    }

    // Choice chips: wrapping, or one row that scrolls sideways (`open`).
    Component {
        id: chips
        Item {
            implicitHeight: root.row.open ? chipList.height + 8 : chipFlow.implicitHeight + 8
            Component {
                id: chip
                Rectangle {
                    id: rectangleDelegate
                    required property var modelData
                    objectName: modelData.key
                    width: chipText.implicitWidth + 24
                    height: Math.max(40, chipText.implicitHeight + 12)
                    radius: height / 2
                    color: modelData.selected ? AppColors.selectedFill : AppColors.card
                    border.width: 1
                    border.color: modelData.selected ? AppColors.accent : AppColors.border
                    Accessible.role: Accessible.RadioButton
                    Accessible.name: modelData.text
                    Accessible.checked: modelData.selected
                    VText { id: chipText; anchors.centerIn: parent; text: rectangleDelegate.modelData.text
                            font: AppTypography.reportChart(root.ctx, rectangleDelegate.modelData.selected).font; color: AppTypography.reportChart(root.ctx, rectangleDelegate.modelData.selected).color }
                    VTapArea { onTapped: root.owner.tap(rectangleDelegate.modelData.key) }
                }
            }
            Flow {
                id: chipFlow
                visible: !root.row.open
                y: 4
                width: parent.width
                spacing: 8
                Repeater { model: root.row.open ? [] : root.row.items; delegate: chip }
            }
            ListView {
                id: chipList
                visible: root.row.open
                y: 4
                width: parent.width
                height: Math.max(40, 12 + 20 * AppTypography.scale)
                orientation: ListView.Horizontal
                spacing: 8
                clip: true
                boundsBehavior: Flickable.StopAtBounds
                model: root.row.open ? root.row.items : []
                delegate: chip
            }
        }
    }
    // A search field; beside it (or under it at large text) the row's unit switch, when it has one.
    Component {
        id: search
        Item {
            id: searchItem
            readonly property bool hasSwitch: root.row.items.length > 0
            readonly property real switchWidth: hasSwitch ? units.implicitWidth : 0
            implicitHeight: root.row.stacked && hasSwitch ? field.height + 8 + units.height + 8 : Math.max(field.height, hasSwitch ? units.height : 0) + 8
            TextField {
                id: field
                objectName: root.row.key + "-field"
                y: 4
                width: root.row.stacked || !searchItem.hasSwitch ? parent.width : parent.width - searchItem.switchWidth - 8
                height: Math.max(44, contentHeight + 20)
                leftPadding: 36
                rightPadding: clear.visible ? clear.width + 8 : 12
                placeholderText: root.row.text
                placeholderTextColor: AppColors.muted
                color: AppColors.ink
                font: AppTypography.reportBody(root.ctx).font
                inputMethodHints: Qt.ImhNoPredictiveText | Qt.ImhNoAutoUppercase
                Accessible.name: root.row.text
                background: Rectangle { radius: 12; color: AppColors.card; border.width: parent.activeFocus ? 2 : 1
                                        border.color: parent.activeFocus ? AppColors.accent : AppColors.border }
                Component.onCompleted: text = root.row.caption
                onTextEdited: root.owner.edit(root.row.key, text)
                VText { x: 12; anchors.verticalCenter: parent.verticalCenter; text: "⌕"; color: AppColors.muted
                        font: Qt.font({ family: "DejaVu Sans", pixelSize: 18 * AppTypography.scale }) }
                Item {
                    id: clear
                    objectName: root.row.key + "-clear"
                    visible: field.text !== ""
                    width: 44; height: 44
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    VText { anchors.centerIn: parent; text: "✕"; color: AppColors.muted; font: AppTypography.reportBody(root.ctx).font }
                    VTapArea { Accessible.name: root.row.note; onTapped: { field.text = ""; root.owner.edit(root.row.key, "") } }
                    HoverHandler { id: clearHover }
                    VToolTip { visible: clearHover.hovered && root.row.note !== ""; text: root.row.note }
                }
            }
            Rectangle {
                id: units
                visible: searchItem.hasSwitch
                x: root.row.stacked ? 0 : parent.width - width
                y: root.row.stacked ? field.y + field.height + 8 : 4
                implicitWidth: unitRow.implicitWidth + 8
                width: implicitWidth
                height: Math.max(44, unitRow.implicitHeight) + 8
                radius: 12
                color: AppColors.fill
                Row {
                    id: unitRow
                    x: 4; y: 4
                    Repeater {
                        model: root.row.items
                        Rectangle {
                            id: itemDelegate4
                            required property var modelData
                            objectName: modelData.key
                            width: unitText.implicitWidth + 24
                            height: Math.max(44, unitText.implicitHeight + 12)
                            radius: 10
                            color: modelData.selected ? AppColors.card : "transparent"
                            Accessible.role: Accessible.RadioButton
                            Accessible.name: modelData.text
                            Accessible.checked: modelData.selected
                            VText { id: unitText; anchors.centerIn: parent; text: itemDelegate4.modelData.text
                                    font: itemDelegate4.modelData.selected ? AppTypography.weighted(AppTypography.reportChart(root.ctx), 600).font : AppTypography.reportChart(root.ctx).font
                                    color: itemDelegate4.modelData.selected ? AppColors.ink : AppColors.reportSupport }
                            VTapArea { onTapped: root.owner.tap(itemDelegate4.modelData.key) }
                        }
                    }
                }
            }
        }
    }
    // The band columns' header: the unit and the bands in view, with a step back and on.
    Component {
        id: matrixNav
        Item {
            implicitHeight: Math.max(navText.implicitHeight, 44) + 8
            Column {
                id: navText
                y: 4
                width: parent.width - 96
                VText { width: parent.width; wrapMode: Text.Wrap; text: root.row.text; font: AppTypography.reportChart(root.ctx).font; color: AppTypography.reportChart(root.ctx).color }
                VText { visible: root.row.caption !== ""; width: parent.width; wrapMode: Text.Wrap; text: root.row.caption
                        font: AppTypography.reportChart(root.ctx).font; color: AppTypography.reportChart(root.ctx).color }
            }
            Row {
                anchors.right: parent.right
                y: 4
                Repeater {
                    model: root.row.items
                    Item {
                        id: itemDelegate5
                        required property var modelData
                        required property int index
                        objectName: modelData.key
                        width: 44; height: 44
                        enabled: modelData.enabled
                        opacity: enabled ? 1 : 0.38
                        Accessible.role: Accessible.Button
                        Accessible.name: modelData.text
                        VText { anchors.centerIn: parent; text: itemDelegate5.index === 0 ? "‹" : "›"; color: AppColors.accent
                                font.pixelSize: (root.row.kind === PayablesRows.MatrixNav && root.row.caption === "" ? 20 : 18) * 1.4 * AppTypography.scale }
                        VTapArea { enabled: parent.enabled; onTapped: root.owner.tap(itemDelegate5.modelData.key) }
                        HoverHandler { id: navHover }
                        VToolTip { visible: navHover.hovered; text: itemDelegate5.modelData.text }
                    }
                }
            }
        }
    }
    // One line of the column-wise table: the frozen creditor cell, then the band cells, which scroll sideways
    // as one with every other line. `space` is the line's height, `share` the top of its amounts (the strip's
    // height on the heading line).
    Component {
        id: matrixLine
        Item {
            id: ml
            readonly property bool head: root.row.kind === PayablesRows.MatrixHead
            readonly property bool totals: root.row.kind === PayablesRows.MatrixTotals
            readonly property real fw: root.owner.frozenWidth
            // The measured height, or the creditor's cell when it wraps a line more than measured.
            implicitHeight: Math.max(root.row.space, ml.head || ml.totals ? 0 : frozenText.implicitHeight + 17)
            Rectangle {
                width: ml.fw
                height: parent.height
                color: ml.head || ml.totals ? AppColors.fill : AppColors.card
                Rectangle { anchors.right: parent.right; width: 1; height: parent.height; color: AppColors.border }
                Rectangle { anchors.bottom: parent.bottom; width: parent.width; height: 1; color: AppColors.border }
                Column {
                    id: frozenText
                    x: 10
                    y: ml.head ? (parent.height - implicitHeight) / 2 : ml.totals ? 12 : 8
                    width: ml.fw - 21
                    spacing: 4
                    VText { width: parent.width; wrapMode: Text.Wrap; text: root.row.text; lineHeight: 1.4
                            font: ml.head || ml.totals ? AppTypography.reportChart(root.ctx).font : AppTypography.reportName(root.ctx).font
                            color: ml.head || ml.totals ? AppTypography.reportChart(root.ctx).color : AppColors.ink }
                    VText { objectName: root.row.detail; visible: !ml.head && !ml.totals; width: parent.width; wrapMode: Text.Wrap; lineHeight: 1.4
                            text: root.row.figure; font: AppTypography.reportMetric(root.ctx).font; color: AppColors.ink }
                    QbExactAmount { visible: !ml.head && !ml.totals; width: parent.width; text: root.row.amount; wrap: true }
                }
                VTapArea { enabled: root.row.kind === PayablesRows.MatrixRow; Accessible.name: root.row.text; onTapped: root.owner.tap(root.row.key) }
            }
            Rectangle {
                visible: ml.head
                x: ml.fw
                width: parent.width - ml.fw
                height: root.row.share
                color: AppColors.fill
                VText { anchors.centerIn: parent; text: "Open bills"; lineHeight: 1.4
                        font: AppTypography.reportChart(root.ctx).font; color: AppTypography.reportChart(root.ctx).color }
            }
            Flickable {
                id: strip
                objectName: ml.head ? "payables-columns-scroll" : ""
                x: ml.fw
                y: ml.head ? root.row.share : 0
                width: parent.width - ml.fw
                height: parent.height - y
                clip: true
                flickableDirection: Flickable.HorizontalFlick
                boundsBehavior: Flickable.StopAtBounds
                contentWidth: root.owner.bandStripWidth
                contentHeight: height
                Binding on contentX { value: root.owner.bandOffset; when: !strip.moving }
                onContentXChanged: if (strip.moving) root.owner.bandOffset = contentX
                Row {
                    Repeater {
                        model: root.row.items
                        Rectangle {
                            id: cellBox
                            required property var modelData
                            objectName: modelData.key
                            width: root.owner.columnWidth
                            height: strip.height
                            color: ml.head || ml.totals ? AppColors.fill : AppColors.card
                            Rectangle { anchors.bottom: parent.bottom; width: parent.width; height: 1; color: AppColors.border }
                            VText {
                                visible: ml.head
                                x: 10; width: parent.width - 20
                                anchors.verticalCenter: parent.verticalCenter
                                horizontalAlignment: Text.AlignRight
                                wrapMode: Text.Wrap; lineHeight: 1.4
                                text: cellBox.modelData.text
                                font: AppTypography.reportChart(root.ctx).font; color: AppTypography.reportChart(root.ctx).color
                            }
                            VText {
                                objectName: cellBox.modelData.key + "-text"
                                visible: !ml.head && !cellBox.modelData.exactView
                                x: 10; y: root.row.share; width: parent.width - 20
                                horizontalAlignment: Text.AlignRight
                                wrapMode: Text.Wrap; lineHeight: 1.5
                                text: String(cellBox.modelData.text).replace(/,/g, ",\u200b")
                                font: AppTypography.reportExact(root.ctx).font
                                color: cellBox.modelData.bills ? AppColors.accent : AppColors.reportSupport
                            }
                            QbExactAmount {
                                visible: !ml.head && cellBox.modelData.exactView === true
                                x: 10; y: root.row.share; width: parent.width - 20
                                text: cellBox.modelData.text; wrap: true; align: Text.AlignRight
                                style: AppTypography.reportAction(root.ctx, cellBox.modelData.bills ? AppColors.accent : AppColors.reportSupport)
                            }
                            VTapArea { enabled: cellBox.modelData.bills === true; Accessible.name: cellBox.modelData.tip || cellBox.modelData.text
                                       onTapped: root.owner.tap(cellBox.modelData.key) }
                            HoverHandler { id: cellHover }
                            // Made only while hovered: a table of cells each holding its own tooltip popup costs a frame.
                            BoundLoader {
                                active: !ml.head && cellHover.hovered && (cellBox.modelData.tip || "") !== ""
                                sourceComponent: VToolTip { visible: true; text: cellBox.modelData.tip || "" }
                            }
                        }
                    }
                }
            }
        }
    }
}
