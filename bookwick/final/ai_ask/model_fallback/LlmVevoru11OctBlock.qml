pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Velmora
import Velmora.Report
import Velmora.Final.AiAskText
import Velmora.LlmVevoru11Oct

// One block of a fallback answer, drawn by its type "t". A block inside the answer card draws its part
// of the card behind it: the rounded top on the first, the rounded bottom on the last. Sentences go through
// AiAskText, so they follow the user's answer language; figures and labels are shown as they are.
Item {
    id: root
    property var block: ({})
    property LlmVevoru11OctAnswerCardState host: null
    readonly property bool inCard: block.c === true
    readonly property real inset: inCard ? 16 : 0
    readonly property real padTop: (block.top !== undefined ? block.top : 0) + (block.ct ? 16 : 0)
    readonly property real padBottom: (block.bottom !== undefined ? block.bottom : 0) + (block.cb ? 16 : 0)
    implicitHeight: padTop + (body.item ? body.item.implicitHeight : 0) + padBottom
    height: implicitHeight
    clip: inCard
    // A text action: the report action's accent text (muted while it takes no taps) padded 8 and 6, at least
    // 40 high. Its label is an assistant text (the call site gives the shown one and names it by the English).
    readonly property VButtonLook textAction: VButtonLook {
        font: AppTypography.reportAction(AppTypography.context, AppColors.accent, true).font
        color: AppTypography.reportAction(AppTypography.context, AppColors.accent, true).color
        inactiveColor: AppTypography.reportAction(AppTypography.context, AppColors.muted, true).color
        padding: 8
        verticalPadding: 6
        minHeight: 40
    }

    Rectangle {
        visible: root.inCard
        x: 0
        y: root.block.ct ? 0 : -20
        width: root.width
        height: root.height + (root.block.ct ? 0 : 20) + (root.block.cb ? 0 : 20)
        color: AppColors.card
        border.width: 1
        border.color: AppColors.border
        radius: 16
    }

    function part(t) {
        switch (t) {
        case "text": return textPart
        case "gap": return gapPart
        case "note": return notePart
        case "headline": return headlinePart
        case "line": return linePart
        case "bar": return barPart
        case "table": return tablePart
        case "bridge": return bridgePart
        case "notIncluded": return notIncludedPart
        case "loadMore": return loadMorePart
        case "how": return howPart
        case "suggestions": return suggestionsPart
        }
        return null
    }

    BoundLoader {
        id: body
        x: root.inset
        y: root.padTop
        width: Math.max(0, root.width - 2 * root.inset)
        sourceComponent: root.part(root.block.t)
    }

    // An assistant sentence in one of the kit's styles.
    component Said: AiAskText {
        property string role: "reportBody"
        property var tint: undefined
        property var size: undefined
        property int weight: Font.Normal
        readonly property var roleStyle: AppTypography.style(role, AppTypography.context, tint, size, undefined, weight)
        font: roleStyle.font
        color: roleStyle.color
    }

    Component {
        id: textPart
        Said {
            key: root.block.key || ""
            role: root.block.role || "reportBody"
            fromModel: root.block.fromModel === true
            english: root.block.text || ""
        }
    }
    Component {
        id: gapPart
        Item { implicitHeight: root.block.h || 0 }
    }
    Component {
        id: notePart
        Rectangle {
            objectName: root.block.key || ""
            readonly property bool alert: root.block.alert === true
            color: alert ? AppColors.dangerTint : AppColors.warnTint
            radius: 10
            implicitHeight: noteText.implicitHeight + 20
            Said {
                id: noteText
                key: (root.block.key || "") + "-text"
                x: 12
                y: 10
                width: parent.width - 24
                role: "reportBody"
                tint: parent.alert ? AppColors.dangerInk : AppColors.warnInk
                fromModel: root.block.fromModel === true
                english: root.block.text || ""
            }
        }
    }
    Component {
        id: headlinePart
        Column {
            objectName: root.block.key || ""
            spacing: 4
            StyledText { role: "reportKicker"; width: parent.width; wrapMode: Text.Wrap; text: root.block.kicker || "" }
            StyledText {
                objectName: "llm-vevoru-headline-hero"
                role: "reportHero"
                width: parent.width
                wrapMode: Text.Wrap
                text: root.block.hero || ""
            }
            StyledText {
                objectName: "llm-vevoru-headline-exact"
                visible: root.block.exact !== undefined
                role: "reportExact"
                text: root.block.exact || ""
            }
        }
    }
    Component {
        id: linePart
        Item {
            objectName: root.block.key || ""
            implicitHeight: Math.max(lineName.implicitHeight, lineValues.implicitHeight)
            StyledText {
                id: lineName
                width: Math.max(0, parent.width - lineValues.width - 12)
                role: "rowName"
                wrapMode: Text.Wrap
                text: root.block.name || ""
            }
            Column {
                id: lineValues
                anchors.right: parent.right
                width: Math.min(parent.width * 0.6, implicitWidth)
                Repeater {
                    model: root.block.values || []
                    StyledText {
                        required property string modelData
                        required property int index
                        objectName: (root.block.key || "") + "-value-" + index
                        anchors.right: parent.right
                        width: Math.min(implicitWidth, lineValues.parent.width * 0.6)
                        horizontalAlignment: Text.AlignRight
                        role: "metric"
                        size: 15
                        weight: Font.Bold
                        elide: Text.ElideLeft
                        text: modelData
                    }
                }
            }
        }
    }
    Component {
        id: barPart
        Column {
            objectName: root.block.key || ""
            spacing: 4
            Item {
                width: parent.width
                implicitHeight: Math.max(barLabel.implicitHeight, barValue.implicitHeight)
                StyledText {
                    id: barLabel
                    width: Math.max(0, parent.width - barValue.implicitWidth - 12)
                    role: "rowName"
                    elide: Text.ElideRight
                    text: root.block.label || ""
                }
                StyledText {
                    id: barValue
                    anchors.right: parent.right
                    role: "metric"
                    text: root.block.value || ""
                }
            }
            Rectangle {
                objectName: (root.block.key || "") + "-fill"
                height: 6
                radius: 3
                width: parent.width * (root.block.fraction || 0)
                color: AppColors.accent
            }
        }
    }
    // A table, each column as wide as its widest cell. Only the rows inside the scroller that holds the card
    // (or the window) are made: a long answer's rows are laid out as they come into view.
    Component {
        id: tablePart
        Flickable {
            id: sideways
            objectName: root.block.key || ""
            readonly property var columns: root.block.columns || []
            readonly property int rowCount: root.block.rows || 0
            property var widths: []
            // Each column's left edge, 16 apart.
            readonly property var lefts: {
                const out = []
                let x = 0
                for (let i = 0; i < columns.length; ++i) {
                    out.push(x)
                    x += (widths[i] || 0) + 16
                }
                return out
            }
            // One style for every cell, so a row's texts look nothing up.
            readonly property var cellStyle: AppTypography.style("caption", AppTypography.context, AppColors.reportSupport,
                                                              undefined, undefined, Font.Normal)
            readonly property real headHeight: headProbe.implicitHeight
            readonly property real rowHeight: cellProbe.implicitHeight + 4
            readonly property real bodyTop: headHeight + 4
            readonly property real bodyHeight: rowCount * rowHeight
            // The part of the rows in view, from the top of the rows.
            property real shownTop: 0
            property real shownBottom: 0
            property Item viewport: null
            implicitHeight: headHeight + bodyHeight
            contentWidth: table.width
            contentHeight: implicitHeight
            flickableDirection: Flickable.HorizontalFlick
            boundsBehavior: Flickable.StopAtBounds
            clip: true

            function setWidth(i, w) {
                const next = widths.slice()
                next[i] = w
                widths = next
            }
            function place() {
                let top = 0
                let bottom = 0
                if (cellProbe.implicitHeight <= 0) {
                    // No font yet: no row is made at a guessed height.
                } else if (viewport) {
                    const at = sideways.mapToItem(viewport, 0, bodyTop)
                    top = -at.y
                    bottom = viewport.height - at.y
                } else if (sideways.Window.window) {
                    const at = sideways.mapToItem(null, 0, bodyTop)
                    top = -at.y
                    bottom = sideways.Window.height - at.y
                }
                shownTop = Math.max(0, Math.min(bodyHeight, top))
                shownBottom = Math.max(shownTop, Math.min(bodyHeight, bottom))
                rowList.contentY = shownTop
            }
            // One empty element a row, so more rows are inserted after the ones made, not made again.
            ListModel { id: rowModel }
            function syncRows() {
                if (rowModel.count > rowCount) rowModel.remove(rowCount, rowModel.count - rowCount)
                if (rowModel.count < rowCount) {
                    const added = []
                    for (let i = rowModel.count; i < rowCount; ++i) added.push({})
                    rowModel.append(added)
                }
                // A list keeps its current row made wherever it scrolls; this one has none.
                rowList.currentIndex = -1
            }
            Component.onCompleted: {
                syncRows()
                for (let p = root.parent; p; p = p.parent)
                    if (p.contentY !== undefined && p.flickableDirection !== undefined) {
                        viewport = p
                        break
                    }
                place()
            }
            onRowCountChanged: syncRows()
            onBodyHeightChanged: place()
            onRowHeightChanged: place()
            Connections {
                target: sideways.viewport
                function onContentYChanged() { sideways.place() }
                function onHeightChanged() { sideways.place() }
                function onContentHeightChanged() { sideways.place() }
            }
            Connections {
                target: root
                function onYChanged() { sideways.place() }
            }
            Connections {
                target: sideways.viewport ? null : sideways.Window.window
                function onHeightChanged() { sideways.place() }
            }

            StyledText { id: headProbe; visible: false; role: "plain"; size: 12.5; weight: Font.Bold; text: "Ag" }
            StyledText { id: cellProbe; visible: false; role: "caption"; text: "Ag" }
            // The longest cells of a column in one text, one a line: its width is the widest line.
            Repeater {
                model: sideways.columns.length
                Item {
                    id: cellDelegate
                    required property int index
                    readonly property var modelData: sideways.columns[index] || ({})
                    visible: false
                    readonly property real w: Math.max(headMeasure.implicitWidth, cellsMeasure.implicitWidth)
                    onWChanged: sideways.setWidth(index, w)
                    Component.onCompleted: sideways.setWidth(index, w)
                    StyledText { id: headMeasure; role: "plain"; size: 12.5; weight: Font.Bold; text: cellDelegate.modelData.label || "" }
                    StyledText { id: cellsMeasure; role: "caption"; text: cellDelegate.modelData.widest || "" }
                }
            }

            Item {
                id: table
                width: {
                    let w = 0
                    for (let i = 0; i < sideways.columns.length; ++i) w += (sideways.widths[i] || 0) + (i > 0 ? 16 : 0)
                    return w
                }
                height: sideways.implicitHeight
                Row {
                    spacing: 16
                    Repeater {
                        model: sideways.columns.length
                        StyledText {
                            required property int index
                            readonly property var modelData: sideways.columns[index] || ({})
                            objectName: "llm-vevoru-table-column-" + index
                            width: sideways.widths[index] || 0
                            horizontalAlignment: modelData.numeric ? Text.AlignRight : Text.AlignLeft
                            role: "plain"
                            size: 12.5
                            weight: Font.Bold
                            tint: AppColors.ink
                            text: modelData.label || ""
                        }
                    }
                }
                ListView {
                    id: rowList
                    objectName: (root.block.key || "") + "-rows"
                    y: sideways.bodyTop + sideways.shownTop
                    width: table.width
                    height: sideways.shownBottom - sideways.shownTop
                    interactive: false
                    cacheBuffer: 0
                    model: rowModel
                    delegate: Item {
                        id: tableRow
                        required property int index
                        width: table.width
                        height: sideways.rowHeight
                        Repeater {
                            model: sideways.columns.length
                            Text {
                                required property int index
                                readonly property var column: sideways.columns[index] || ({})
                                x: sideways.lefts[index] || 0
                                width: sideways.widths[index] || 0
                                horizontalAlignment: column.numeric ? Text.AlignRight : Text.AlignLeft
                                textFormat: Text.PlainText
                                font: sideways.cellStyle.font
                                color: sideways.cellStyle.color
                                text: column.cells ? column.cells[tableRow.index] || "" : ""
                            }
                        }
                    }
                }
            }
        }
    }
    Component {
        id: bridgePart
        Column {
            objectName: root.block.key || ""
            Repeater {
                model: root.block.items || []
                Item {
                    required property var modelData
                    width: parent.width
                    implicitHeight: Math.max(bridgeLabel.implicitHeight, bridgeAmount.implicitHeight) + 6
                    height: implicitHeight
                    StyledText {
                        id: bridgeLabel
                        y: 3
                        width: Math.max(0, parent.width - bridgeAmount.implicitWidth - 12)
                        role: parent.modelData.result ? "rowName" : "caption"
                        tint: parent.modelData.result ? undefined : AppColors.reportSupport
                        wrapMode: Text.Wrap
                        text: parent.modelData.label
                    }
                    StyledText {
                        id: bridgeAmount
                        y: 3
                        anchors.right: parent.right
                        role: "metric"
                        size: 15
                        text: parent.modelData.amount
                    }
                }
            }
        }
    }
    Component {
        id: notIncludedPart
        Column {
            objectName: root.block.key || ""
            Said {
                width: parent.width
                role: "plain"
                size: 12.5
                tint: AppColors.muted
                lineHeight: 1.4
                english: root.block.text || ""
            }
            VButton {
                id: include
                objectName: (root.block.key || "") + "-include"
                look: root.textAction
                text: includeText.shown
                accessibleName: root.block.button || ""
                onTapped: root.host.ask(root.block.ask)
                AiAskTextState { id: includeText; target: include; text: root.block.button || "" }
            }
        }
    }
    Component {
        id: loadMorePart
        Item {
            implicitHeight: loadMore.implicitHeight
            VButton {
                id: loadMore
                objectName: root.block.key || ""
                look: root.textAction
                text: loadMoreText.shown
                accessibleName: root.block.text || ""
                active: root.block.enabled === true
                onTapped: root.host.loadMoreRows()
                AiAskTextState { id: loadMoreText; target: loadMore; text: root.block.text || "" }
            }
        }
    }
    Component {
        id: howPart
        Column {
            objectName: root.block.key || ""
            Said { role: "reportSection"; width: parent.width; english: "How this was worked out" }
            Item { width: 1; height: 8 }
            Said {
                visible: (root.block.explanation || "") !== ""
                width: parent.width
                role: "reportBody"
                fromModel: true
                english: root.block.explanation || ""
            }
            Repeater {
                model: root.block.assumptions || []
                Item {
                    required property string modelData
                    width: parent.width
                    implicitHeight: assumption.implicitHeight + 6
                    height: implicitHeight
                    Said {
                        id: assumption
                        y: 6
                        width: parent.width
                        role: "caption"
                        tint: AppColors.reportSupport
                        fromModel: true
                        english: "• " + parent.modelData
                    }
                }
            }
        }
    }
    Component {
        id: suggestionsPart
        Column {
            objectName: root.block.key || ""
            Said { role: "caption"; width: parent.width; english: "Tap to ask" }
            Item { width: 1; height: 6 }
            Repeater {
                model: root.block.items || []
                Item {
                    id: suggestion
                    required property var modelData
                    objectName: modelData.key
                    width: parent.width
                    implicitHeight: suggestionText.implicitHeight + 16
                    height: implicitHeight
                    Said {
                        id: suggestionText
                        y: 8
                        width: parent.width
                        role: "caption"
                        tint: AppColors.accent
                        font.underline: true
                        fromModel: true
                        english: suggestion.modelData.text
                    }
                    VTapArea {
                        anchors.fill: parent
                        Accessible.name: suggestion.modelData.accessible
                        onTapped: root.host.ask(suggestion.modelData.text)
                    }
                }
            }
        }
    }
}
