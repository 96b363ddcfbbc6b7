pragma ComponentBehavior: Bound
import QtQuick
import Velmora
import Velmora.Report
import Velmora.Final.AiAskText
import Velmora.Final.ComposedAnswer
import Velmora.Final.Shared

// One block of a composed answer, drawn by its type "t"; containers hold further blocks. The block is
// its own loader (a table holds hundreds of blocks, so each holds no item it does not need); a block
// with space above or below it is wrapped once more.
BoundLoader {
    id: root
    property var block: ({})
    property QtObject host: null
    readonly property real padTop: root.block.top !== undefined ? root.block.top : 0
    readonly property real padBottom: root.block.bottom !== undefined ? root.block.bottom : 0
    sourceComponent: padTop > 0 || padBottom > 0 ? paddedPart : part(root.block.t)

    // One switch, not a map made per block: a table holds hundreds of blocks.
    function part(t) {
        switch (t) {
        case "text": return root.block.ask ? askPart : root.block.maxWidth !== undefined ? narrowTextPart : textPart
        case "gap": return gapPart
        case "card": return cardPart
        case "column": return columnPart
        case "tile": return tilePart
        case "wrap": return wrapPart
        case "chip": return chipPart
        case "divider": return dividerPart
        case "button": return buttonPart
        case "periodLine": return periodPart
        case "figure": return figurePart
        case "changeRow": return changeRowPart
        case "changeTile": return changeTilePart
        case "valueRow": return valueRowPart
        case "bar": return barPart
        case "barLine": return barLinePart
        case "abBar": return abBarPart
        case "diverging": return divergingPart
        case "nameAmount": return nameAmountPart
        case "listRow": return listRowPart
        case "figureColumns": return figureColumnsPart
        case "legend": return legendPart
        case "columnHeads": return headsPart
        case "tilePair": return tilePairPart
        case "trendChart": return trendPart
        case "comparePair": return comparePairPart
        }
        return null
    }

    Component {
        id: paddedPart
        Item {
            implicitHeight: root.padTop + (body.item ? body.item.implicitHeight : 0) + root.padBottom
            implicitWidth: body.item ? body.item.implicitWidth : 0
            BoundLoader {
                id: body
                y: root.padTop
                width: parent.width
                sourceComponent: root.part(root.block.t)
            }
        }
    }

    // Nested blocks, loaded by URL: a block may hold blocks.
    component Nested: Loader {
        property var blocks: []
        source: Qt.resolvedUrl("ComposedBlocks.qml")
        onLoaded: {
            item.width = Qt.binding(() => width)
            item.host = root.host
            item.blocks = Qt.binding(() => blocks)
        }
    }

    // One further block, loaded by URL for the same reason.
    component One: Loader {
        property var look: ({})
        source: Qt.resolvedUrl("ComposedBlock.qml")
        onLoaded: {
            item.width = Qt.binding(() => width)
            item.host = root.host
            item.block = Qt.binding(() => look)
        }
    }

    component Styled: StyledText {
        property var look: ({})
        objectName: look.key || ""
        role: look.role || "reportBody"
        tint: look.tint
        size: look.size
        weight: look.weight !== undefined ? look.weight : Font.Normal
        text: look.text || ""
    }

    component Pill: Rectangle {
        property var look: null
        visible: look !== null && look !== undefined
        objectName: look ? look.key + "-pill" : ""
        color: look ? look.color : "transparent"
        radius: height / 2
        implicitWidth: pillText.implicitWidth + 14
        implicitHeight: pillText.implicitHeight + 4
        width: visible ? implicitWidth : 0
        height: visible ? implicitHeight : 0
        StyledText {
            id: pillText
            anchors.centerIn: parent
            objectName: parent.look ? parent.look.key : ""
            role: "reportKicker"
            tint: AppColors.ink
            text: parent.look ? parent.look.text : ""
        }
    }

    // The signed figure of a change with its pill beside it.
    component ChangeRowItem: Item {
        id: changeRow
        property var look: ({})
        implicitHeight: Math.max(figure.implicitHeight, changePill.height)
        StyledText {
            id: figure
            objectName: changeRow.look.key || ""
            role: "reportMetric"
            size: changeRow.look.size
            width: Math.min(implicitWidth, parent.width - changePill.width - 8)
            elide: Text.ElideRight
            text: changeRow.look.text || ""
        }
        Pill {
            id: changePill
            look: changeRow.look.pill !== undefined ? changeRow.look.pill : null
            anchors.left: figure.right
            anchors.leftMargin: 8
            anchors.verticalCenter: figure.verticalCenter
        }
    }

    // A tile of a change: its kicker, the signed figure with its pill, and its bar, with no nested blocks.
    component ChangeTileItem: Rectangle {
        id: tile
        property var look: ({})
        objectName: look.key || ""
        color: AppColors.fill
        border.width: 1
        border.color: AppColors.border
        radius: 12
        implicitHeight: tileColumn.implicitHeight + 24
        Column {
            id: tileColumn
            x: 12
            y: 12
            width: parent.width - 24
            Styled { visible: !!tile.look.kicker; width: parent.width; wrapMode: Text.Wrap; look: tile.look.kicker || ({}) }
            ChangeRowItem { width: parent.width; look: tile.look.row || ({}) }
            BoundLoader {
                width: parent.width
                active: !!tile.look.bar
                visible: active
                sourceComponent: DivergingItem { look: tile.look.bar }
            }
        }
    }

    // A bar from a centre axis: left for a fall, right for a rise.
    component DivergingItem: ComposedDivergingPaint {
        id: div
        property var look: ({})
        objectName: "composed-change-bar-" + look.id
        implicitHeight: 14
        difference: look.difference
        range: look.scale
        fill: look.fill
        track: look.cardTrack ? AppColors.card : AppColors.track
        axisColor: AppColors.reportSupport
        Accessible.role: Accessible.Indicator
        Accessible.name: look.label
        StyledText {
            objectName: "composed-change-minus-" + div.look.id
            width: div.endWidth; height: div.height
            horizontalAlignment: Text.AlignHCenter; verticalAlignment: Text.AlignVCenter
            role: "reportKicker"; text: "\u2212"
        }
        StyledText {
            objectName: "composed-change-plus-" + div.look.id
            x: div.width - div.endWidth; width: div.endWidth; height: div.height
            horizontalAlignment: Text.AlignHCenter; verticalAlignment: Text.AlignVCenter
            role: "reportKicker"; text: "+"
        }
        Item {
            objectName: "composed-change-axis-" + div.look.id
            x: div.axisRect.x; width: div.axisRect.width; height: div.height
        }
        Item {
            objectName: "composed-change-fill-" + div.look.id
            visible: div.side !== 0
            x: div.fillRect.x; width: div.fillRect.width; height: div.height
        }
    }

    // A plain text, or one shown through the assistant's translated text: each made only when needed.
    Component { id: textPart; Styled { wrapMode: Text.Wrap; look: root.block } }
    Component {
        id: narrowTextPart
        Item {
            implicitHeight: plain.implicitHeight
            implicitWidth: plain.implicitWidth
            Styled {
                id: plain
                width: Math.min(parent.width, root.block.maxWidth)
                wrapMode: Text.Wrap
                look: root.block
            }
        }
    }
    Component {
        id: askPart
        AiAskText {
            key: root.block.key
            english: root.block.text
            fromModel: !!root.block.fromModel
            readonly property var roleStyle: AppTypography.style(root.block.role || "reportBody", AppTypography.context,
                                                              root.block.tint, root.block.size, undefined, Font.Normal)
            font: roleStyle.font
            color: roleStyle.color
        }
    }
    Component { id: gapPart; Item { implicitHeight: root.block.h } }
    Component {
        id: cardPart
        OnbCard {
            objectName: root.block.key
            Nested { width: parent.width; blocks: root.block.blocks }
        }
    }
    Component {
        id: columnPart
        Nested { objectName: root.block.key; blocks: root.block.blocks }
    }
    Component {
        id: tilePart
        Rectangle {
            objectName: root.block.key
            color: AppColors.fill
            border.width: 1
            border.color: AppColors.border
            radius: 12
            implicitHeight: tileBody.height + 24
            Nested { id: tileBody; x: 12; y: 12; width: parent.width - 24; blocks: root.block.blocks }
        }
    }
    Component {
        id: wrapPart
        Flow {
            objectName: root.block.key
            spacing: root.block.spacing !== undefined ? root.block.spacing : 4
            Repeater {
                model: root.block.blocks
                delegate: One {
                    required property var modelData
                    look: modelData
                    width: modelData.t === "column" ? Math.min(300, root.width)
                                                    : Math.min(item ? item.implicitWidth : 0, root.width)
                }
            }
        }
    }
    Component {
        id: chipPart
        Rectangle {
            color: AppColors.card
            border.width: 1
            border.color: AppColors.border
            radius: 8
            implicitHeight: chipText.implicitHeight + 12
            StyledText {
                id: chipText
                x: 10; y: 6
                width: parent.width - 20
                wrapMode: Text.Wrap
                objectName: root.block.key
                role: "reportBody"
                tint: AppColors.ink
                text: root.block.text
            }
        }
    }
    Component { id: dividerPart; Rectangle { implicitHeight: 1; color: AppColors.border } }
    Component {
        id: buttonPart
        Item {
            implicitHeight: Math.max(36, label.implicitHeight + 12)
            implicitWidth: label.implicitWidth + 16
            AiAskText {
                id: label
                anchors.verticalCenter: parent.verticalCenter
                x: 8
                width: Math.min(implicitWidth, root.width - 16)
                key: root.block.key
                english: root.block.text
                color: AppColors.accent
                font: AppTypography.reportAction(AppTypography.context).font
            }
            TapHandler { onTapped: if (root.host) root.host.trigger(root.block.act) }
        }
    }
    Component {
        id: periodPart
        Item {
            implicitHeight: Math.max(left.implicitHeight, change.implicitHeight)
            Column {
                id: left
                width: parent.width - (change.visible ? change.width + 8 : 0)
                StyledText { width: parent.width; wrapMode: Text.Wrap; role: "reportKicker"; text: root.block.label }
                StyledText { width: parent.width; wrapMode: Text.Wrap; role: "reportExact"; text: root.block.period }
            }
            StyledText {
                id: change
                visible: root.block.act >= 0
                objectName: root.block.key
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                role: "reportAction"
                tint: AppColors.accent
                text: "Change"
                TapHandler { onTapped: if (root.host) root.host.trigger(root.block.act) }
            }
        }
    }
    Component {
        id: figurePart
        Column {
            objectName: root.block.key
            Row {
                spacing: 6
                width: parent.width
                Rectangle { width: 10; height: 10; radius: 3; color: root.block.color; anchors.verticalCenter: parent.verticalCenter }
                StyledText { width: parent.width - 16; wrapMode: Text.Wrap; role: "reportKicker"; text: root.block.label }
            }
            StyledText { width: parent.width; wrapMode: Text.Wrap; role: "reportBody"; text: root.block.period }
            StyledText { objectName: root.block.key + "-compact"; role: "reportHero"; size: 22; text: root.block.compact }
            StyledText { objectName: root.block.key + "-money"; role: "reportExact"; text: root.block.money }
        }
    }
    Component { id: changeRowPart; ChangeRowItem { look: root.block } }
    Component { id: changeTilePart; ChangeTileItem { look: root.block } }
    // A table's row of several values in one block: the name, a bar and a line per value, the row's lines
    // and its change.
    Component {
        id: valueRowPart
        Column {
            id: valueRow
            objectName: root.block.key
            topPadding: root.block.pad || 0
            Styled { width: valueRow.width; wrapMode: Text.Wrap; look: root.block.name }
            Repeater {
                model: root.block.cells
                delegate: Column {
                    id: columnDelegate
                    required property var modelData
                    width: valueRow.width
                    ComposedBarPaint {
                        visible: !!columnDelegate.modelData.bar
                        width: parent.width
                        height: columnDelegate.modelData.bar ? columnDelegate.modelData.bar.height : 0
                        fraction: columnDelegate.modelData.bar ? columnDelegate.modelData.bar.fraction : 0
                        color: columnDelegate.modelData.bar ? columnDelegate.modelData.bar.color : "transparent"
                        track: columnDelegate.modelData.bar && columnDelegate.modelData.bar.cardTrack ? AppColors.card : AppColors.track
                        Accessible.role: Accessible.Indicator
                        Accessible.name: columnDelegate.modelData.bar ? columnDelegate.modelData.bar.label : ""
                    }
                    Styled { width: parent.width; wrapMode: Text.Wrap; look: columnDelegate.modelData.line }
                }
            }
            Repeater {
                model: root.block.lines
                delegate: Styled {
                    required property var modelData
                    width: valueRow.width
                    wrapMode: Text.Wrap
                    look: modelData
                }
            }
            BoundLoader {
                width: valueRow.width
                active: !!root.block.change
                visible: active
                sourceComponent: ChangeTileItem { look: root.block.change }
            }
        }
    }
    Component {
        id: barPart
        ComposedBarPaint {
            implicitHeight: root.block.height
            fraction: root.block.fraction
            color: root.block.color
            track: root.block.cardTrack ? AppColors.card : AppColors.track
            Accessible.role: Accessible.Indicator
            Accessible.name: root.block.label
        }
    }
    Component {
        id: barLinePart
        Column {
            ComposedBarPaint {
                width: parent.width
                height: root.block.bar.height
                fraction: root.block.bar.fraction
                color: root.block.bar.color
                track: root.block.bar.cardTrack ? AppColors.card : AppColors.track
                Accessible.role: Accessible.Indicator
                Accessible.name: root.block.bar.label
            }
            Styled { width: parent.width; wrapMode: Text.Wrap; look: root.block.line }
        }
    }
    Component {
        id: abBarPart
        Item {
            objectName: root.block.key
            implicitHeight: Math.max(letter.implicitHeight, amount.implicitHeight)
            StyledText { id: letter; width: 22; role: "reportKicker"; text: root.block.letter }
            ComposedBarPaint {
                objectName: root.block.key + "-bar"
                x: 22
                anchors.verticalCenter: parent.verticalCenter
                width: parent.width - 22 - amount.width - 8
                height: 10
                fraction: root.block.fraction
                color: root.block.color
                track: AppColors.track
                Accessible.role: Accessible.Indicator
                Accessible.name: root.block.label
            }
            StyledText { id: amount; anchors.right: parent.right; role: "reportExact"; text: root.block.money }
        }
    }
    Component { id: divergingPart; DivergingItem { look: root.block } }
    Component {
        id: nameAmountPart
        Item {
            implicitHeight: Math.max(name.implicitHeight, amount.implicitHeight)
            StyledText {
                id: name
                width: parent.width - amount.width - 8
                wrapMode: Text.Wrap
                role: "rowName"
                text: root.block.name
            }
            StyledText { id: amount; objectName: root.block.amountKey; anchors.right: parent.right; role: "reportExact"; text: root.block.amount }
        }
    }
    Component {
        id: listRowPart
        Item {
            objectName: root.block.key
            implicitHeight: rowBody.implicitHeight + 12
            Item {
                id: badge
                visible: !!root.block.badges
                width: visible ? 32 : 0
                height: 24
                y: 6
                Rectangle {
                    visible: root.block.rank > 0
                    objectName: root.block.rank > 0 ? "composed-rank-" + root.block.rank : ""
                    width: 24; height: 24; radius: 12
                    color: AppColors.fill
                    border.width: 1
                    border.color: AppColors.border
                    StyledText { anchors.centerIn: parent; role: "reportKicker"; text: root.block.rank > 0 ? root.block.rank : "" }
                }
            }
            Column {
                id: rowBody
                x: badge.width
                y: 6
                width: parent.width - badge.width
                spacing: 4
                Item {
                    width: parent.width
                    height: Math.max(nameText.implicitHeight, figureText.implicitHeight)
                    StyledText {
                        id: nameText
                        objectName: root.block.key + "-name"
                        width: parent.width - figureText.width - 8
                        wrapMode: Text.Wrap
                        role: "reportName"
                        text: root.block.name
                    }
                    StyledText {
                        id: figureText
                        objectName: root.block.figureKey
                        anchors.right: parent.right
                        role: "reportMetric"
                        text: root.block.figure
                    }
                }
                Item {
                    visible: root.block.fraction >= 0 || root.block.pill !== undefined
                    width: parent.width
                    height: visible ? Math.max(6, sharePill.height) : 0
                    ComposedBarPaint {
                        visible: root.block.fraction >= 0
                        objectName: root.block.key + "-bar"
                        anchors.verticalCenter: parent.verticalCenter
                        width: parent.width - (sharePill.visible ? sharePill.width + 8 : 0)
                        height: 6
                        fraction: Math.max(0, root.block.fraction)
                        color: root.block.barColor
                        track: AppColors.track
                        Accessible.role: Accessible.Indicator
                        Accessible.name: root.block.barLabel
                    }
                    Pill {
                        id: sharePill
                        anchors.right: parent.right
                        anchors.verticalCenter: parent.verticalCenter
                        look: root.block.pill !== undefined ? root.block.pill : null
                    }
                }
                StyledText {
                    visible: root.block.sub !== undefined
                    width: parent.width
                    wrapMode: Text.Wrap
                    role: "reportExact"
                    text: root.block.sub !== undefined ? root.block.sub : ""
                }
            }
        }
    }
    Component {
        id: figureColumnsPart
        Item {
            implicitHeight: root.block.stacked ? stackedCol.implicitHeight : sideRow.implicitHeight
            component Stack: Column {
                id: stackColumn
                property var look: ({})
                property bool last: false
                spacing: 2
                StyledText {
                    anchors.right: parent.right
                    objectName: stackColumn.look.figureKey || ""
                    role: "reportMetric"
                    text: stackColumn.look.figure
                }
                StyledText {
                    visible: stackColumn.look.exact !== undefined
                    anchors.right: parent.right
                    objectName: stackColumn.look.exactKey || ""
                    role: "reportExact"
                    size: 12
                    text: stackColumn.look.exact !== undefined ? stackColumn.look.exact : ""
                }
                Pill { anchors.right: parent.right; look: stackColumn.last && stackColumn.look.pill !== undefined ? stackColumn.look.pill : null }
            }
            Row {
                id: sideRow
                visible: !root.block.stacked
                spacing: 8
                width: parent.width
                Repeater {
                    model: root.block.stacked ? [] : root.block.cols
                    delegate: Item {
                        id: sideCell
                        required property var modelData
                        required property int index
                        objectName: index === root.block.cols.length - 1 ? (root.block.lastKey || "") : ""
                        width: (sideRow.width - 8 * (root.block.cols.length - 1)) / root.block.cols.length
                        implicitHeight: stack.implicitHeight
                        height: implicitHeight
                        Stack { id: stack; anchors.right: parent.right; look: sideCell.modelData; last: sideCell.index === root.block.cols.length - 1 }
                    }
                }
            }
            Column {
                id: stackedCol
                visible: root.block.stacked
                width: parent.width
                spacing: 6
                Repeater {
                    model: root.block.stacked ? root.block.cols : []
                    delegate: Item {
                        id: stackedCell
                        required property var modelData
                        required property int index
                        objectName: index === root.block.cols.length - 1 ? (root.block.lastKey || "") : ""
                        width: stackedCol.width
                        implicitHeight: Math.max(head.implicitHeight, stackedStack.implicitHeight)
                        height: implicitHeight
                        StyledText {
                            id: head
                            width: parent.width - stackedStack.width - 8
                            wrapMode: Text.Wrap
                            role: "reportBody"
                            size: 12
                            weight: 600
                            text: stackedCell.modelData.head
                        }
                        Stack { id: stackedStack; anchors.right: parent.right; look: stackedCell.modelData; last: stackedCell.index === root.block.cols.length - 1 }
                    }
                }
            }
        }
    }
    Component {
        id: legendPart
        Flow {
            objectName: root.block.key
            spacing: 12
            Repeater {
                model: root.block.entries
                delegate: Row {
                    id: rowDelegate
                    required property var modelData
                    spacing: 6
                    Rectangle { width: 10; height: 10; radius: 3; color: rowDelegate.modelData.color; anchors.verticalCenter: parent.verticalCenter }
                    StyledText { role: "caption"; tint: AppColors.reportSupport; text: rowDelegate.modelData.name }
                }
            }
        }
    }
    Component {
        id: headsPart
        Item {
            objectName: root.block.key
            implicitHeight: headsRow.implicitHeight + 4
            Row {
                id: headsRow
                x: 12
                width: parent.width - 24
                spacing: 8
                readonly property int count: root.block.heads.length + (root.block.change ? 1 : 0)
                readonly property real share: (width - 8 * (count - 1)) / count
                Repeater {
                    model: root.block.heads
                    delegate: Row {
                        id: rowDelegate2
                        required property var modelData
                        width: headsRow.share
                        layoutDirection: Qt.RightToLeft
                        spacing: 6
                        StyledText {
                            objectName: rowDelegate2.modelData.key
                            width: Math.min(implicitWidth, headsRow.share - 16)
                            fontSizeMode: Text.HorizontalFit
                            minimumPixelSize: 8
                            horizontalAlignment: Text.AlignRight
                            role: "reportBody"
                            text: rowDelegate2.modelData.text
                        }
                        Rectangle { width: 10; height: 10; radius: 3; color: rowDelegate2.modelData.color; anchors.verticalCenter: parent.verticalCenter }
                    }
                }
                StyledText {
                    visible: root.block.change
                    width: headsRow.share
                    horizontalAlignment: Text.AlignRight
                    role: "reportKicker"
                    text: "Change"
                }
            }
        }
    }
    Component {
        id: tilePairPart
        Item {
            implicitHeight: Math.max(first.implicitHeight, second.implicitHeight)
            One { id: first; width: (parent.width - 8) * 0.6; look: root.block.a }
            One { id: second; x: first.width + 8; width: parent.width - first.width - 8; look: root.block.b }
        }
    }
    Component {
        id: trendPart
        ComposedTrendPaint {
            id: chart
            objectName: root.block.key
            implicitHeight: 120
            points: root.block.points
            two: root.block.two
            colorA: root.block.colorA
            colorB: root.block.colorB
            Row {
                anchors.fill: parent
                Repeater {
                    model: chart.labels
                    delegate: Item {
                        required property string modelData
                        width: chart.width / chart.labels.length
                        height: chart.height
                        Accessible.role: Accessible.Graphic
                        Accessible.name: modelData
                    }
                }
            }
        }
    }
    Component {
        id: comparePairPart
        FinalComparePairStrip {
            objectName: root.block.key
            selection: root.block.main
            comparison: root.block.compare
            onChoiceChosen: (choice) => { if (root.host) root.host.comparePair(choice) }
        }
    }
}
