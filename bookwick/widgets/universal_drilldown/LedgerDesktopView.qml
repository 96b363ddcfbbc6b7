pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Velmora
import Velmora.Drilldown

// The desktop ledger statement: masthead, balance equation, chips and search, the table (header and
// closing line fixed, the opening line scrolling with the rows, only the rows on screen built), the
// disclaimer and the action bar. F2, F4 and "/" act only once the focus is inside the view.
Rectangle {
    id: view
    objectName: "ldg:view"
    required property LedgerDesktopViewState viewState
    readonly property alias list: list
    readonly property alias searchField: searchInput
    color: AppColors.drilldownModal

    // The column grid: the fixed widths, shrunk together when the panel is too narrow for them.
    readonly property real tableWidth: width - 64
    readonly property real fixedScale: Math.min(1, Math.max(0.4, (tableWidth - 48 - 140) / 910))
    readonly property var cols: ({
        date: 112 * fixedScale, voucher: 154 * fixedScale, type: 146 * fixedScale,
        debit: 156 * fixedScale, credit: 156 * fixedScale, running: 186 * fixedScale,
        narration: Math.max(40, tableWidth - 48 - 910 * fixedScale)
    })

    Keys.onPressed: (event) => {
        if (event.key === Qt.Key_F2) {
            event.accepted = true
            view.viewState.changePeriod()
        } else if (event.key === Qt.Key_F4) {
            event.accepted = true
            view.viewState.changeEntity()
        } else if (event.text === "/") {
            event.accepted = true
            searchInput.forceActiveFocus()
        }
    }

    // Masthead.
    Item {
        id: masthead
        objectName: "ldg:band:masthead"
        anchors.top: parent.top
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.leftMargin: 32
        anchors.rightMargin: 32
        // 96 at the base text size; a larger text grows it rather than running into the rule.
        height: Math.max(96, identity.implicitHeight + 32)
        Column {
            id: identity
            anchors.left: parent.left
            anchors.right: controls.left
            anchors.rightMargin: 28
            anchors.top: parent.top
            anchors.topMargin: 18
            spacing: 2
            LedgerText { text: "LEDGER STATEMENT"; size: 10; weight: Font.ExtraBold; spacing: 1.3; color: AppColors.drilldownTextTertiary }
            LedgerText {
                objectName: "ldg:ledgerName"
                width: parent.width
                text: view.viewState.ledgerName
                size: 18; weight: Font.ExtraBold; spacing: -0.2
            }
            Row {
                width: parent.width
                spacing: 0
                LedgerText {
                    id: crumb
                    objectName: "ldg:breadcrumb"
                    text: view.viewState.breadcrumb
                    size: 11
                    lineHeight: 1.3
                    color: AppColors.drilldownTextTertiary
                    width: Math.min(implicitWidth, parent.width - (gstinRow.visible ? Math.min(gstinRow.implicitWidth, parent.width / 2) : 0))
                }
                Row {
                    id: gstinRow
                    visible: view.viewState.gstin !== ""
                    // Shrunk to the space left, never enlarged.
                    readonly property real room: parent.width - crumb.width
                    scale: implicitWidth > room && implicitWidth > 0 ? Math.max(0.5, room / implicitWidth) : 1
                    transformOrigin: Item.Left
                    spacing: 0
                    LedgerText { text: "  |  "; size: 11; color: AppColors.drilldownBorder }
                    LedgerText { text: "GSTIN "; size: 11; color: AppColors.drilldownTextTertiary }
                    TextEdit {
                        objectName: "ldg:gstin"
                        text: view.viewState.gstin
                        readOnly: true
                        selectByMouse: true
                        textFormat: TextEdit.PlainText
                        font.family: "JetBrains Mono"
                        font.pixelSize: 11 * AppTypography.scale
                        color: AppColors.drilldownTextSecondary
                        selectionColor: AppColors.drilldownAccent
                    }
                }
            }
        }
        Row {
            id: controls
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            spacing: 8
            // Back and forward.
            Rectangle {
                objectName: "ldg:nav"
                width: 65
                height: 34
                radius: 8
                color: "transparent"
                border.color: AppColors.drilldownBorder
                Row {
                    anchors.fill: parent
                    Item {
                        objectName: "ldg:back"
                        width: 32
                        height: 34
                        enabled: view.viewState.canGoBack
                        Accessible.role: Accessible.Button
                        Accessible.name: "Back"
                        LedgerText { anchors.centerIn: parent; text: "‹"; size: 18; weight: Font.Bold; color: parent.enabled ? AppColors.drilldownTextSecondary : AppColors.drilldownNavDisabled }
                        MouseArea { anchors.fill: parent; enabled: parent.enabled; cursorShape: Qt.PointingHandCursor; onClicked: view.viewState.back() }
                    }
                    Rectangle { width: 1; height: 32; anchors.verticalCenter: parent.verticalCenter; color: AppColors.drilldownBorder }
                    Item {
                        objectName: "ldg:forward"
                        width: 32
                        height: 34
                        enabled: view.viewState.canGoForward
                        Accessible.role: Accessible.Button
                        Accessible.name: "Forward"
                        LedgerText { anchors.centerIn: parent; text: "›"; size: 18; weight: Font.Bold; color: parent.enabled ? AppColors.drilldownTextSecondary : AppColors.drilldownNavDisabled }
                        MouseArea { anchors.fill: parent; enabled: parent.enabled; cursorShape: Qt.PointingHandCursor; onClicked: view.viewState.forward() }
                    }
                }
            }
            Rectangle {
                objectName: "ldg:switchLedger"
                width: switchRow.implicitWidth + 24
                height: 34
                radius: 8
                color: "transparent"
                border.color: AppColors.drilldownBorder
                Accessible.role: Accessible.Button
                Accessible.name: "Switch ledger"
                Row {
                    id: switchRow
                    anchors.centerIn: parent
                    spacing: 8
                    LedgerText { text: "Switch ledger"; weight: Font.Bold; color: AppColors.drilldownTextSecondary; anchors.verticalCenter: parent.verticalCenter }
                    LedgerKeycap { text: "F4"; anchors.verticalCenter: parent.verticalCenter }
                }
                MouseArea { anchors.fill: parent; cursorShape: Qt.PointingHandCursor; onClicked: view.viewState.changeEntity() }
            }
            Rectangle {
                objectName: "ldg:period"
                width: periodRow.implicitWidth + 24
                height: 34
                radius: 8
                color: "transparent"
                border.color: AppColors.drilldownBorder
                Accessible.role: Accessible.Button
                Accessible.name: "Change period"
                Row {
                    id: periodRow
                    anchors.centerIn: parent
                    spacing: 8
                    LedgerText { objectName: "ldg:fy"; text: view.viewState.fyLabel; size: 10; weight: Font.ExtraBold; spacing: 0.5; color: AppColors.drilldownTextTertiary; anchors.verticalCenter: parent.verticalCenter }
                    LedgerText { objectName: "ldg:periodText"; text: view.viewState.periodText; mono: true; anchors.verticalCenter: parent.verticalCenter }
                    LedgerKeycap { text: "F2"; anchors.verticalCenter: parent.verticalCenter }
                    LedgerText { text: "▾"; size: 12; color: AppColors.drilldownTextTertiary; anchors.verticalCenter: parent.verticalCenter }
                }
                MouseArea { anchors.fill: parent; cursorShape: Qt.PointingHandCursor; onClicked: view.viewState.changePeriod() }
            }
        }
        Rectangle { anchors.bottom: parent.bottom; width: parent.width; height: 2; color: AppColors.drilldownTextPrimary }
    }

    // Balance equation: the statement's own totals, never a filter's.
    Item {
        id: equation
        objectName: "ldg:band:equation"
        anchors.top: masthead.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.leftMargin: 32
        anchors.rightMargin: 32
        height: Math.max(78, figures.implicitHeight + 25)
        Row {
            id: figures
            y: 17
            spacing: 0
            Column {
                spacing: 4
                LedgerText { text: "OPENING BALANCE"; size: 10; weight: Font.ExtraBold; spacing: 0.6; color: AppColors.drilldownTextTertiary }
                LedgerText { objectName: "ldg:eq:opening"; text: view.viewState.openingFigure; mono: true; size: 14; weight: Font.Bold }
            }
            LedgerText { text: "+"; size: 14; color: AppColors.drilldownTextTertiary; leftPadding: 20; rightPadding: 20; topPadding: 16 }
            Column {
                spacing: 4
                LedgerText { text: "TOTAL DEBITS"; size: 10; weight: Font.ExtraBold; spacing: 0.6; color: AppColors.drilldownTextTertiary }
                LedgerText { objectName: "ldg:eq:debit"; text: view.viewState.debitFigure; mono: true; size: 14; weight: Font.Bold }
            }
            LedgerText { text: "−"; size: 14; color: AppColors.drilldownTextTertiary; leftPadding: 20; rightPadding: 20; topPadding: 16 }
            Column {
                spacing: 4
                LedgerText { text: "TOTAL CREDITS"; size: 10; weight: Font.ExtraBold; spacing: 0.6; color: AppColors.drilldownTextTertiary }
                LedgerText { objectName: "ldg:eq:credit"; text: view.viewState.creditFigure; mono: true; size: 14; weight: Font.Bold }
            }
            LedgerText { text: "="; size: 14; color: AppColors.drilldownTextTertiary; leftPadding: 20; rightPadding: 20; topPadding: 16 }
            Column {
                spacing: 4
                LedgerText { text: "CLOSING BALANCE"; size: 10; weight: Font.ExtraBold; spacing: 0.6 }
                LedgerText { objectName: "ldg:eq:closing"; text: view.viewState.closingFigure; mono: true; size: 24; weight: Font.ExtraBold; lineHeight: 1.15 }
            }
        }
    }

    // Toolbar: search and chips.
    Item {
        id: toolbar
        objectName: "ldg:band:toolbar"
        anchors.top: equation.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.leftMargin: 32
        anchors.rightMargin: 32
        height: 54
        Rectangle {
            id: searchBox
            width: 300
            height: 32
            anchors.verticalCenter: parent.verticalCenter
            radius: 8
            color: "transparent"
            border.color: searchInput.activeFocus ? AppColors.drilldownAccent : AppColors.drilldownBorder
            LedgerText { id: glass; x: 12; anchors.verticalCenter: parent.verticalCenter; text: "⌕"; size: 14; color: AppColors.drilldownTextTertiary }
            TextInput {
                id: searchInput
                objectName: "ldg:search"
                anchors.left: glass.right
                anchors.leftMargin: 8
                anchors.right: slashCap.left
                anchors.rightMargin: 8
                anchors.verticalCenter: parent.verticalCenter
                font.family: "Inter"
                font.pixelSize: 13 * AppTypography.scale
                color: AppColors.drilldownTextPrimary
                selectionColor: AppColors.drilldownAccent
                clip: true
                inputMethodHints: Qt.ImhNoPredictiveText | Qt.ImhNoAutoUppercase
                text: view.viewState.search
                onTextEdited: view.viewState.search = text
                Accessible.role: Accessible.EditableText
                Accessible.name: "Search voucher no. or narration"
                LedgerText {
                    visible: searchInput.text === ""
                    anchors.fill: parent
                    text: "Search voucher no. or narration"
                    color: AppColors.drilldownTextTertiary
                }
            }
            LedgerKeycap { id: slashCap; text: "/"; anchors.right: parent.right; anchors.rightMargin: 12; anchors.verticalCenter: parent.verticalCenter }
        }
        ListView {
            id: chipList
            objectName: "ldg:chips"
            anchors.left: searchBox.right
            anchors.leftMargin: 12
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            height: 32
            orientation: ListView.Horizontal
            clip: true
            spacing: 4
            boundsBehavior: Flickable.StopAtBounds
            model: view.viewState.chips
            delegate: Rectangle {
                id: rectangleDelegate
                required property string label
                required property int count
                required property int index
                readonly property bool selected: index === view.viewState.selectedChipIndex
                objectName: "ldg:chip:" + index
                width: chipText.implicitWidth + 24
                height: 32
                radius: 8
                color: selected ? AppColors.drilldownPill : "transparent"
                Accessible.role: Accessible.Button
                Accessible.name: chipText.text
                LedgerText {
                    id: chipText
                    anchors.centerIn: parent
                    text: parent.label + " " + parent.count
                    weight: parent.selected ? Font.Bold : Font.DemiBold
                    color: parent.selected ? AppColors.drilldownTextPrimary : AppColors.drilldownTextSecondary
                }
                MouseArea { anchors.fill: parent; cursorShape: Qt.PointingHandCursor; onClicked: view.viewState.selectChip(rectangleDelegate.index) }
            }
        }
    }

    // The table.
    Item {
        id: table
        objectName: "ldg:band:table"
        anchors.top: toolbar.bottom
        anchors.bottom: disclaimer.top
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.leftMargin: 32
        anchors.rightMargin: 32
        Rectangle { id: topRule; width: parent.width; height: 1; color: AppColors.drilldownTextPrimary }

        LedgerDrilldownEmpty {
            id: emptyPeriod
            visible: view.viewState.emptyPeriod
            anchors.top: topRule.bottom
            anchors.bottom: bottomRule.top
            width: parent.width
            viewState: view.viewState
        }

        Item {
            id: grid
            visible: !view.viewState.emptyPeriod
            anchors.top: topRule.bottom
            anchors.bottom: bottomRule.top
            width: parent.width
            Item {
                id: headerBand
                objectName: "ldg:band:header"
                width: parent.width
                height: 40
                Row {
                    anchors.fill: parent
                    LedgerCell { prefix: "header"; column: "date"; cellWidth: view.cols.date
                        LedgerText { text: "DATE"; size: 10; weight: Font.ExtraBold; spacing: 0.6; height: parent.height } }
                    LedgerCell { prefix: "header"; column: "voucher"; cellWidth: view.cols.voucher
                        LedgerText { text: "VOUCHER"; size: 10; weight: Font.ExtraBold; spacing: 0.6; height: parent.height } }
                    LedgerCell { prefix: "header"; column: "type"; cellWidth: view.cols.type
                        LedgerText { text: "TYPE"; size: 10; weight: Font.ExtraBold; spacing: 0.6; height: parent.height } }
                    LedgerCell { prefix: "header"; column: "narration"; cellWidth: view.cols.narration; gap: 16
                        LedgerText { text: "NARRATION"; size: 10; weight: Font.ExtraBold; spacing: 0.6; height: parent.height } }
                    LedgerCell { prefix: "header"; column: "debit"; cellWidth: view.cols.debit; gap: 16
                        LedgerText { text: "DEBIT"; size: 10; weight: Font.ExtraBold; spacing: 0.6; height: parent.height; anchors.right: parent.right } }
                    LedgerCell { prefix: "header"; column: "credit"; cellWidth: view.cols.credit; gap: 16
                        LedgerText { text: "CREDIT"; size: 10; weight: Font.ExtraBold; spacing: 0.6; height: parent.height; anchors.right: parent.right } }
                    LedgerCell { prefix: "header"; column: "running"; cellWidth: view.cols.running
                        LedgerText { text: "RUNNING BALANCE"; size: 10; weight: Font.ExtraBold; spacing: 0.6; height: parent.height; anchors.right: parent.right; anchors.rightMargin: 3 } }
                }
                Rectangle { anchors.bottom: parent.bottom; width: parent.width; height: 1; color: AppColors.drilldownTextPrimary }
            }

            Component {
                id: openingBand
                Rectangle {
                    objectName: "ldg:band:opening"
                    width: grid.width
                    height: 40
                    color: AppColors.drilldownSoft
                    Row {
                        anchors.fill: parent
                        LedgerCell { prefix: "opening"; column: "date"; cellWidth: view.cols.date
                            LedgerText { text: view.viewState.openingDate; mono: true; color: AppColors.drilldownTextSecondary; height: parent.height } }
                        LedgerCell { prefix: "opening"; column: "voucher"; cellWidth: view.cols.voucher
                            LedgerText { text: "—"; mono: true; color: AppColors.drilldownTextTertiary; height: parent.height } }
                        LedgerCell { prefix: "opening"; column: "type"; cellWidth: view.cols.type
                            LedgerText { text: "OPENING"; size: 10; weight: Font.ExtraBold; spacing: 0.6; color: AppColors.drilldownTextTertiary; height: parent.height } }
                        LedgerCell { prefix: "opening"; column: "narration"; cellWidth: view.cols.narration; gap: 16
                            LedgerText { text: "Opening Balance"; weight: Font.Bold; height: parent.height; width: parent.width } }
                        LedgerCell { prefix: "opening"; column: "debit"; cellWidth: view.cols.debit; gap: 16
                            LedgerText { text: "—"; mono: true; color: AppColors.drilldownTextTertiary; height: parent.height; anchors.right: parent.right } }
                        LedgerCell { prefix: "opening"; column: "credit"; cellWidth: view.cols.credit; gap: 16
                            LedgerText { text: "—"; mono: true; color: AppColors.drilldownTextTertiary; height: parent.height; anchors.right: parent.right } }
                        LedgerCell { prefix: "opening"; column: "running"; cellWidth: view.cols.running
                            LedgerBalanceText { amount: view.viewState.openingAmount; side: view.viewState.openingSide; height: parent.height; anchors.right: parent.right; anchors.rightMargin: 3 } }
                    }
                    Rectangle { anchors.bottom: parent.bottom; width: parent.width; height: 1; color: AppColors.drilldownBorder }
                }
            }

            ListView {
                id: list
                objectName: "ldg:list"
                visible: view.viewState.visibleCount > 0
                anchors.top: headerBand.bottom
                anchors.bottom: closingBand.visible ? closingBand.top : parent.bottom
                width: parent.width
                clip: true
                cacheBuffer: 0
                currentIndex: -1
                highlightFollowsCurrentItem: false
                boundsBehavior: Flickable.StopAtBounds
                model: view.viewState.rows
                ViewPart { id: openingPart; sourceComponent: openingBand }
                header: view.viewState.hasOpening ? openingPart.component : null
                ScrollBar.vertical: ScrollBar {}
                delegate: LedgerDesktopRow {
                    cols: view.cols
                    onOpened: (i) => view.viewState.openVoucherAt(i)
                }
            }

            Item {
                objectName: "ldg:noMatch"
                visible: view.viewState.visibleCount === 0
                anchors.top: headerBand.bottom
                anchors.bottom: closingBand.visible ? closingBand.top : parent.bottom
                width: parent.width
                BoundLoader {
                    id: openingOnly
                    width: parent.width
                    active: parent.visible && view.viewState.hasOpening
                    sourceComponent: openingBand
                }
                LedgerText {
                    anchors.top: openingOnly.bottom
                    anchors.bottom: parent.bottom
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: "No entries match this filter."
                    color: AppColors.drilldownTextTertiary
                }
            }

            Rectangle {
                id: closingBand
                objectName: "ldg:band:closing"
                visible: view.viewState.hasClosing
                anchors.bottom: parent.bottom
                width: parent.width
                height: 56
                color: AppColors.drilldownSoft
                Rectangle { width: parent.width; height: 1; color: AppColors.drilldownTextPrimary }
                Row {
                    anchors.fill: parent
                    LedgerCell { prefix: "closing"; column: "date"; cellWidth: view.cols.date
                        LedgerText { text: view.viewState.closingDate; mono: true; color: AppColors.drilldownTextSecondary; height: parent.height } }
                    LedgerCell { prefix: "closing"; column: "voucher"; cellWidth: view.cols.voucher
                        LedgerText { text: "—"; mono: true; color: AppColors.drilldownTextTertiary; height: parent.height } }
                    LedgerCell { prefix: "closing"; column: "type"; cellWidth: view.cols.type
                        LedgerText { text: "CLOSING"; size: 10; weight: Font.ExtraBold; spacing: 0.6; height: parent.height } }
                    LedgerCell { prefix: "closing"; column: "narration"; cellWidth: view.cols.narration; gap: 16
                        LedgerText { objectName: "ldg:closing:narrationText"; text: view.viewState.closingNarration; weight: Font.Bold; height: parent.height; width: parent.width } }
                    LedgerCell { prefix: "closing"; column: "debit"; cellWidth: view.cols.debit; gap: 16
                        LedgerText { objectName: "ldg:closing:debitText"; text: view.viewState.totalDebitText; mono: true; weight: Font.ExtraBold; height: parent.height; anchors.right: parent.right } }
                    LedgerCell { prefix: "closing"; column: "credit"; cellWidth: view.cols.credit; gap: 16
                        LedgerText { objectName: "ldg:closing:creditText"; text: view.viewState.totalCreditText; mono: true; weight: Font.ExtraBold; height: parent.height; anchors.right: parent.right } }
                    LedgerCell { prefix: "closing"; column: "running"; cellWidth: view.cols.running
                        LedgerText { objectName: "ldg:closing:balanceText"; text: view.viewState.closingBalance; mono: true; size: 14; weight: Font.ExtraBold; height: parent.height; anchors.right: parent.right; anchors.rightMargin: 3 } }
                }
            }
        }
        Rectangle { id: bottomRule; anchors.bottom: parent.bottom; width: parent.width; height: 2; color: AppColors.drilldownTextPrimary }
    }

    Item {
        id: disclaimer
        objectName: "ldg:band:disclaimer"
        anchors.bottom: actions.top
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.leftMargin: 32
        anchors.rightMargin: 32
        height: 38
        LedgerText {
            objectName: "ldg:disclaimerText"
            anchors.fill: parent
            text: view.viewState.disclaimer
            size: 11
            font.italic: true
            color: AppColors.drilldownTextTertiary
        }
    }

    Item {
        id: actions
        objectName: "ldg:band:actions"
        anchors.bottom: parent.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.leftMargin: 32
        anchors.rightMargin: 32
        height: 56
        Rectangle { width: parent.width; height: 1; color: AppColors.drilldownBorder }
        Row {
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            spacing: 8
            // 36 high as the others: the glyph's line is taller than the box.
            VButton { objectName: "universal_drilldown_pdf"; role: VButton.Secondary; look: LedgerLooks.framedGlyph; height: 36; text: "PDF"; iconName: "⎙"; onTapped: view.viewState.share() }
            VButton { objectName: "universal_drilldown_close"; role: VButton.Primary; look: LedgerLooks.primaryKey; text: "Close"; iconName: "Esc"; onTapped: view.viewState.close() }
        }
    }
}
