pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Velmora
import Velmora.Report
import Velmora.QbKit
import Velmora.Final.StockSnapshot

// The item snapshot as one scrolling column: the head card, the blocks the section asks for (stock, rates,
// godowns and batches, movement, production), then the footer. Every text comes decided from the state.
Flickable {
    id: view
    objectName: "stock-snapshot-scroll"
    property var viewState
    property var ctx
    readonly property var colors: viewState.colors
    readonly property var blocks: viewState.blocks
    contentHeight: body.implicitHeight + 32
    clip: true
    boundsBehavior: Flickable.StopAtBounds
    ScrollBar.vertical: ScrollBar {}

    // A labelled figure line: label and basis on the left, the value on the right, a chevron when it opens.
    component Line: Item {
        id: line
        property string label
        property string value
        property string basis
        property bool tappable: false
        signal tapped()
        width: parent ? parent.width : 0
        implicitHeight: Math.max(lineLabel.y + lineLabel.implicitHeight + (lineBasis.visible ? lineBasis.implicitHeight + 2 : 0),
                                 lineValue.implicitHeight) + 8
        StyledText {
            id: lineLabel
            y: 4
            width: parent.width - lineValue.width - (line.tappable ? 28 : 12)
            wrapMode: Text.Wrap
            role: "deck"; size: 14; weight: 600
            context: view.ctx
            text: line.label
        }
        StyledText {
            id: lineBasis
            visible: text !== ""
            anchors.top: lineLabel.bottom
            anchors.topMargin: 2
            width: lineLabel.width
            wrapMode: Text.Wrap
            role: "caption"
            context: view.ctx
            text: line.basis
        }
        // The value's width on one line, measured apart: a wrapping text's own implicit width moves with the
        // width it is given, so a width bound to it loops.
        StyledText {
            id: lineValueNatural
            visible: false
            role: "deck"; size: 14; weight: 700
            context: view.ctx
            text: line.value
        }
        StyledText {
            id: lineValue
            y: 4
            anchors.right: parent.right
            anchors.rightMargin: line.tappable ? 18 : 0
            width: Math.min(Math.ceil(lineValueNatural.implicitWidth), line.width * 0.48)
            horizontalAlignment: Text.AlignRight
            wrapMode: Text.Wrap
            role: "deck"; size: 14; weight: 700
            context: view.ctx
            text: line.value
        }
        StyledText {
            visible: line.tappable
            anchors.right: parent.right
            y: 2
            role: "deck"; size: 16; weight: 700; tint: view.colors.muted
            context: view.ctx
            text: "›"
        }
        VTapArea { enabled: line.tappable; Accessible.name: line.label; onTapped: line.tapped() }
    }
    component Note: StyledText {
        visible: text !== ""
        width: parent ? parent.width : 0
        wrapMode: Text.Wrap
        role: "caption"
        context: view.ctx
    }
    component Title: Item {
        id: title
        property string text
        property string side
        width: parent ? parent.width : 0
        implicitHeight: Math.max(titleText.implicitHeight, rightText.implicitHeight)
        StyledText {
            id: titleText
            width: parent.width - rightText.width - 8
            wrapMode: Text.Wrap
            role: "deck"; size: 15; weight: 700; tint: view.colors.title
            context: view.ctx
            text: title.text
        }
        StyledText {
            id: rightText
            anchors.right: parent.right
            width: Math.min(implicitWidth, title.width * 0.5)
            horizontalAlignment: Text.AlignRight
            wrapMode: Text.Wrap
            role: "caption"
            context: view.ctx
            text: title.side
        }
    }
    component Rule: Rectangle { width: parent ? parent.width : 0; height: 1; color: view.colors.soft }
    component Action: Item {
        id: action
        property string label
        property bool active: true
        signal tapped()
        width: actionText.implicitWidth + 16
        implicitHeight: Math.max(36, actionText.implicitHeight + 12)
        opacity: active ? 1 : 0.5
        StyledText {
            id: actionText
            anchors.verticalCenter: parent.verticalCenter
            x: 8
            role: "deck"; size: 13; weight: 700; tint: view.colors.accent
            context: view.ctx
            text: action.label
        }
        VTapArea { enabled: action.active; Accessible.name: action.label; onTapped: action.tapped() }
    }

    Column {
        id: body
        x: Math.max(16, (view.width - 760) / 2 + 16)
        y: 8
        width: Math.min(view.width, 760) - 32
        spacing: 12

        // Head card: company and date chip, the item and its kind, the role note.
        StockDetailCard {
            objectName: "stock-head-card"
            fill: view.colors.card
            edge: view.colors.border
            spacing: 10
            Item {
                width: parent.width
                implicitHeight: Math.max(company.implicitHeight, chip.height)
                StyledText {
                    id: company
                    objectName: "stockCompanyName"
                    anchors.verticalCenter: parent.verticalCenter
                    width: parent.width - chip.width - 8
                    wrapMode: Text.Wrap
                    role: "caption"
                    context: view.ctx
                    text: view.viewState.head.companyName || ""
                }
                Rectangle {
                    id: chip
                    objectName: "stock-snapshot-date"
                    anchors.right: parent.right
                    width: chipText.implicitWidth + 48
                    height: Math.max(32, chipText.implicitHeight + 12)
                    radius: height / 2
                    color: view.colors.card
                    border.color: view.colors.border
                    opacity: view.viewState.busy ? 0.5 : 1
                    Accessible.role: Accessible.Button
                    Accessible.name: view.viewState.head.dateLabel || ""
                    QbGlyph { x: 10; anchors.verticalCenter: parent.verticalCenter; kind: "calendar"; width: 14; height: 14; color: view.colors.accent }
                    StyledText {
                        id: chipText
                        x: 28
                        anchors.verticalCenter: parent.verticalCenter
                        role: "deck"; size: 12; weight: 700; tint: view.colors.accent
                        context: view.ctx
                        text: view.viewState.head.date || ""
                    }
                    OnbGlyph { anchors.right: parent.right; anchors.rightMargin: 8; anchors.verticalCenter: parent.verticalCenter; kind: "chevronDown"; width: 12; height: 12; color: view.colors.accent }
                    VTapArea { enabled: !view.viewState.busy; Accessible.name: chip.Accessible.name; onTapped: view.viewState.chooseAsOn() }
                }
            }
            StyledText {
                objectName: "stockItemName"
                width: parent.width
                wrapMode: Text.Wrap
                role: "title"
                context: view.ctx
                text: view.viewState.head.itemName || ""
            }
            Rectangle {
                objectName: "stock-kind"
                visible: (view.viewState.head.kind || "") !== ""
                width: kindText.implicitWidth + 16
                height: kindText.implicitHeight + 6
                radius: 8
                color: view.colors.fill
                StyledText { id: kindText; anchors.centerIn: parent; role: "deck"; size: 11; weight: 700; context: view.ctx; text: view.viewState.head.kind || "" }
            }
            Note { objectName: "stock-role-note"; text: view.viewState.head.roleNote || "" }
        }

        // Stock card.
        StockDetailCard {
            id: stockCard
            objectName: "stock-stock-card"
            visible: view.blocks.indexOf("stock") >= 0
            fill: view.colors.card
            edge: view.colors.border
            spacing: 10
            readonly property var card: view.viewState.stockCard
            Title { text: "Stock in hand"; side: stockCard.card.booksThrough || "" }
            TextMetrics { id: qtyMetrics; font.pixelSize: 20; font.bold: true; text: stockCard.card.quantity || "" }
            TextMetrics { id: valueMetrics; font.pixelSize: 20; font.bold: true; text: stockCard.card.value || "" }
            readonly property real heroSize: view.viewState.heroSize(
                Math.max(qtyMetrics.advanceWidth, valueMetrics.advanceWidth) * AppTypography.scale, width - 24 - 2 * padX)
            Repeater {
                model: [{ key: "stock-closing-quantity", label: "Closing quantity", big: stockCard.card.quantity, small: stockCard.card.unit },
                        { key: "stock-closing-value", label: "Stock value", big: stockCard.card.value, small: stockCard.card.valueExact }]
                delegate: Rectangle {
                    id: cellDelegate
                    required property var modelData
                    width: stockCard.width - 2 * stockCard.padX
                    implicitHeight: tileColumn.implicitHeight + 20
                    radius: 10
                    color: view.colors.fill
                    Column {
                        id: tileColumn
                        x: 12; y: 10
                        width: parent.width - 24
                        spacing: 2
                        StyledText { role: "caption"; context: view.ctx; text: cellDelegate.modelData.label }
                        StyledText {
                            objectName: cellDelegate.modelData.key
                            width: parent.width
                            role: "deck"; size: stockCard.heroSize; weight: 700
                            context: view.ctx
                            text: cellDelegate.modelData.big || "—"
                        }
                        StyledText { width: parent.width; wrapMode: Text.Wrap; role: "caption"; context: view.ctx; text: cellDelegate.modelData.small || "" }
                    }
                }
            }
            Rule {}
            Line { objectName: "stock-average-cost"; label: "Average stock cost"; value: stockCard.card.averageCost || "—"; basis: "Per unit in hand" }
            Repeater {
                model: stockCard.card.notes || []
                delegate: Note { required property var modelData; text: modelData }
            }
        }

        // Rates card.
        StockDetailCard {
            id: ratesCard
            objectName: "stock-rates-card"
            visible: view.blocks.indexOf("rates") >= 0
            fill: view.colors.card
            edge: view.colors.border
            spacing: 8
            readonly property var card: view.viewState.ratesCard
            Title { text: "Rates" }
            OnbSegmented {
                objectName: "stock-rate-tabs"
                visible: ratesCard.card.buying === true
                values: [0, 1]
                labels: ["Last bill", "Period average"]
                value: ratesCard.card.averages ? 1 : 0
                reportStyle: true
                // The page keeps its light look in the dark theme.
                context: view.ctx
                fillColor: view.colors.fill
                cardColor: view.colors.card
                borderColor: view.colors.border
                inkColor: view.colors.ink
                mutedColor: view.colors.muted
                onChanged: (choice) => viewState.chooseRateTab(choice)
            }
            Column {
                visible: ratesCard.card.buying === true && ratesCard.card.averages === true
                width: parent.width
                spacing: 4
                Action {
                    objectName: "stock-rate-period"
                    label: ratesCard.card.period ? ratesCard.card.period.button : ""
                    active: !view.viewState.busy && ratesCard.card.hasPeriod === true && ratesCard.card.period.dated === true
                    onTapped: view.viewState.chooseRatePeriod()
                }
                Repeater {
                    model: ratesCard.card.period ? ratesCard.card.period.notes : []
                    delegate: Note { required property var modelData; text: modelData }
                }
            }
            Repeater {
                model: ratesCard.card.lines || []
                delegate: Line {
                    required property var modelData
                    objectName: "stock-rate-" + modelData.key
                    label: modelData.label
                    value: modelData.value
                    basis: modelData.basis
                    tappable: modelData.tappable
                    onTapped: view.viewState.openBills(modelData.key, modelData.last)
                }
            }
            Column {
                visible: ratesCard.card.hasFinished === true
                width: parent.width
                spacing: 6
                Rule {}
                Title { text: "Last 30 days"; side: ratesCard.card.finished ? ratesCard.card.finished.range : "" }
                Repeater {
                    model: ratesCard.card.finished ? ratesCard.card.finished.lines : []
                    delegate: Line {
                        required property var modelData
                        objectName: "stock-rate-" + modelData.key
                        label: modelData.label
                        value: modelData.value
                        basis: modelData.basis
                        tappable: modelData.tappable
                        onTapped: view.viewState.openBills(modelData.key, false)
                    }
                }
                Note { text: ratesCard.card.finished ? ratesCard.card.finished.note : "" }
            }
            Rule {}
            Action {
                objectName: "stock-rates-about"
                label: (view.viewState.ratesInfoOpen ? "− " : "+ ") + "About these rates"
                onTapped: view.viewState.toggleRatesInfo()
            }
            Note { visible: view.viewState.ratesInfoOpen && text !== ""; text: ratesCard.card.info || "" }
        }

        Note {
            objectName: "stock-production-rate-note"
            visible: view.blocks.indexOf("productionRateNote") >= 0
            text: "The recorded production-rate view applies to finished goods."
        }

        // Godowns and batches.
        StockDetailCard {
            id: godownsCard
            objectName: "stock-godowns-card"
            visible: view.blocks.indexOf("godowns") >= 0
            fill: view.colors.card
            edge: view.colors.border
            spacing: 8
            readonly property var card: view.viewState.godownsCard
            Title { text: "Godowns & batches"; side: godownsCard.card.right || "" }
            Repeater {
                model: godownsCard.card.rows || []
                delegate: Column {
                    id: godownRow
                    required property var modelData
                    required property int index
                    width: godownsCard.width - 2 * godownsCard.padX
                    spacing: 6
                    Rule { visible: godownRow.index > 0 }
                    Item {
                        objectName: godownRow.modelData.key
                        width: parent.width
                        implicitHeight: Math.max(36, godownName.implicitHeight + godownDetail.implicitHeight + (godownKnown.visible ? godownKnown.implicitHeight : 0) + 8)
                        Rectangle { width: 32; height: 32; radius: 8; color: view.colors.fill; y: 2
                            StyledText { anchors.centerIn: parent; role: "deck"; size: 14; weight: 700; tint: view.colors.ink; context: view.ctx; text: "▤" } }
                        Column {
                            x: 42
                            width: parent.width - 42 - 24
                            StyledText { id: godownName; width: parent.width; wrapMode: Text.Wrap; role: "deck"; size: 14; weight: 700; context: view.ctx; text: godownRow.modelData.name }
                            StyledText { id: godownDetail; width: parent.width; wrapMode: Text.Wrap; role: "caption"; context: view.ctx; text: godownRow.modelData.detail }
                            StyledText { id: godownKnown; visible: text !== ""; width: parent.width; wrapMode: Text.Wrap; role: "caption"; context: view.ctx; text: godownRow.modelData.known }
                        }
                        OnbGlyph { visible: godownRow.modelData.tappable; anchors.right: parent.right; y: 8; kind: godownRow.modelData.open ? "up" : "down"; width: 14; height: 14; color: view.colors.muted }
                        VTapArea { enabled: godownRow.modelData.tappable; Accessible.name: godownRow.modelData.name; onTapped: view.viewState.tapGodown(godownRow.modelData.guid) }
                    }
                    // The opened godown's batches.
                    Column {
                        visible: godownRow.modelData.open
                        width: parent.width
                        spacing: 6
                        readonly property var panel: godownsCard.card.panel || ({})
                        TextField {
                            id: batchSearch
                            objectName: "stock-snapshot-batch-search"
                            width: parent.width
                            placeholderText: "Search all batches"
                            leftPadding: 34
                            inputMethodHints: Qt.ImhNoPredictiveText | Qt.ImhNoAutoUppercase
                            // The page's body text at the text scale, not the platform's small default.
                            font: AppTypography.reportBody(AppTypography.context).font
                            color: view.colors.ink
                            placeholderTextColor: view.colors.muted
                            text: view.viewState.batchSearch
                            background: Rectangle { radius: 10; color: view.colors.fill; border.color: batchSearch.activeFocus ? view.colors.accent : view.colors.border }
                            QbGlyph { x: 10; anchors.verticalCenter: parent.verticalCenter; kind: "search"; width: 16; height: 16; color: view.colors.muted }
                            onTextEdited: view.viewState.searchBatches(text)
                        }
                        readonly property bool waiting: panel.loading === true || viewState.busy
                        ProgressBar { visible: parent.waiting; indeterminate: true; width: parent.width }
                        Note { visible: parent.panel.empty === true && !parent.waiting; text: "No matching batches." }
                        Repeater {
                            model: parent.waiting ? [] : (parent.panel.rows || [])
                            delegate: Line {
                                required property var modelData
                                objectName: modelData.key
                                label: modelData.name
                                value: modelData.quantity
                                basis: modelData.note
                            }
                        }
                        Action {
                            objectName: "stock-snapshot-next-batches"
                            visible: parent.panel.next !== undefined && parent.panel.next.shown === true && !parent.waiting
                            label: "Next batches"
                            active: !view.viewState.busy
                            onTapped: view.viewState.nextBatches()
                        }
                        Note { visible: !parent.waiting; text: parent.panel.note || "" }
                    }
                }
            }
            Repeater {
                model: godownsCard.card.notes || []
                delegate: Note { required property var modelData; text: modelData }
            }
            Action {
                objectName: "stock-snapshot-more-godowns"
                visible: godownsCard.card.loadMore !== undefined && godownsCard.card.loadMore.shown === true
                label: "Load more godowns"
                active: !view.viewState.busy
                onTapped: view.viewState.loadMoreGodowns()
            }
        }

        // Production card.
        StockDetailCard {
            id: productionCard
            objectName: "stock-production-card"
            visible: view.blocks.indexOf("production") >= 0
            fill: view.colors.card
            edge: view.colors.border
            spacing: 6
            readonly property var card: view.viewState.productionCard
            Title { text: productionCard.card.title || "" }
            Note { text: productionCard.card.note || "" }
            Repeater {
                model: productionCard.card.rows || []
                delegate: BoundLoader {
                    id: productionRow
                    required property var modelData
                    width: productionCard.width - 2 * productionCard.padX
                    sourceComponent: modelData.type === StockSnapshotScreenState.LineRow ? lineRow
                                   : modelData.type === StockSnapshotScreenState.RuleRow ? ruleRow
                                   : modelData.type === StockSnapshotScreenState.MoreRow ? moreRow
                                   : modelData.type === StockSnapshotScreenState.LabelRow ? labelRow : noteRow
                    Component { id: lineRow
                        Line { objectName: productionRow.modelData.key; label: productionRow.modelData.label; value: productionRow.modelData.value; basis: productionRow.modelData.basis
                               tappable: productionRow.modelData.voucherGuid !== ""; onTapped: view.viewState.openVoucher(productionRow.modelData.voucherGuid) } }
                    Component { id: ruleRow; Rule {} }
                    Component { id: moreRow
                        Action { objectName: productionRow.modelData.key; label: productionRow.modelData.label; onTapped: view.viewState.showMoreProduction(productionRow.modelData.listKey) } }
                    Component { id: labelRow
                        StyledText { role: "deck"; size: 11; weight: 700; tint: view.colors.muted; context: view.ctx; text: productionRow.modelData.label } }
                    Component { id: noteRow; Note { text: productionRow.modelData.label } }
                }
            }
            Action {
                objectName: "stock-production-switch"
                visible: (productionCard.card.switchLabel || "") !== ""
                label: productionCard.card.switchLabel || ""
                onTapped: view.viewState.switchProductionSide()
            }
            Action {
                objectName: "stock-show-movement"
                label: productionCard.card.movementLabel || ""
                onTapped: view.viewState.showMovementToo()
            }
        }

        StockMovementCard {
            visible: viewState.movementShown
            viewState: view.viewState
            ctx: view.ctx
        }

        StyledText {
            objectName: "stock-footer"
            width: parent.width
            wrapMode: Text.Wrap
            role: "caption"
            context: view.ctx
            text: view.viewState.footer
        }
    }
}
