pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Velmora
import Velmora.Report
import Velmora.Final.QuestionBank

// The chooser of one ledger, group, stock group, godown, item or sales voucher for a question: the title, the
// company, the search field, then the rows the state decides (the whole list, local matches or the server's).
//   inputs: what the picker is for (from C++, QuestionEntityPickerInputs).
Rectangle {
    id: screen
    objectName: "questionEntityPicker"
    property alias screenState: viewState
    property var inputs
    color: AppColors.page

    QuestionEntityPickerState { id: viewState }
    Component.onCompleted: viewState.open({ inputs: inputs })

    readonly property real bodyWidth: Math.min(width, 760) - 32
    readonly property real bodyX: Math.max(16, (width - 760) / 2 + 16)

    PageBar { id: bar; look: QbLooks.bar; title: viewState.title; titleName: "entityPickerTitle"; titleLines: 2 }

    Column {
        id: head
        x: screen.bodyX
        y: bar.height + 8
        width: screen.bodyWidth
        spacing: 6
        VText {
            objectName: "entityPickerCompany"
            width: parent.width
            text: viewState.companyName
            wrapMode: Text.Wrap
            readonly property var style: AppTypography.caption(AppTypography.context)
            font: style.font; color: style.color
        }
        VText {
            objectName: "entityPickerNotice"
            visible: viewState.notice !== ""
            width: parent.width
            text: viewState.notice
            wrapMode: Text.Wrap
            readonly property var style: AppTypography.caption(AppTypography.context)
            font: style.font; color: style.color
        }
        TextField {
            id: field
            objectName: "entityPickerSearch"
            width: parent.width
            height: Math.max(48, contentHeight + 20)
            leftPadding: 12
            text: viewState.text
            placeholderText: "Search"
            placeholderTextColor: AppColors.muted
            color: AppColors.ink
            font.pixelSize: 15 * AppTypography.scale
            selectByMouse: true
            inputMethodHints: Qt.ImhNoPredictiveText | Qt.ImhNoAutoUppercase
            Accessible.name: "Search"
            onTextEdited: viewState.setText(text)
            background: Rectangle {
                radius: 12
                color: AppColors.card
                border.width: field.activeFocus ? 2 : 1
                border.color: field.activeFocus ? AppColors.accent : AppColors.border
            }
        }
        ProgressBar {
            objectName: "entityPickerProgress"
            visible: viewState.progress
            indeterminate: true
            width: parent.width
            height: 3
        }
        VText {
            objectName: "entityPickerTextHint"
            visible: viewState.textHint !== ""
            width: parent.width
            text: viewState.textHint
            wrapMode: Text.Wrap
            readonly property var style: AppTypography.caption(AppTypography.context)
            font: style.font; color: style.color
        }
        VText {
            objectName: "entityPickerPeriodHint"
            visible: viewState.periodHint !== ""
            width: parent.width
            text: viewState.periodHint
            wrapMode: Text.Wrap
            readonly property var style: AppTypography.caption(AppTypography.context)
            font: style.font; color: style.color
        }
        VButton {
            role: VButton.Footer
            width: parent ? parent.width : implicitWidth
            font: AppTypography.reportAction(AppTypography.context, AppColors.accent).font
            color: AppColors.accent
            objectName: "entityPickerSearchRetry"
            visible: viewState.searchRetry
            text: viewState.searchRetryLabel
            onTapped: viewState.retrySearch()
        }
        VButton {
            role: VButton.Footer
            width: parent ? parent.width : implicitWidth
            font: AppTypography.reportAction(AppTypography.context, AppColors.accent).font
            color: AppColors.accent
            objectName: "entityPickerListRetry"
            visible: viewState.listRetry
            text: viewState.listRetryLabel
            onTapped: viewState.retryList()
        }
    }

    ListView {
        id: list
        objectName: "entityPickerList"
        x: screen.bodyX
        y: head.y + head.height + 8
        width: screen.bodyWidth
        height: screen.height - y
        clip: true
        model: viewState.rows
        ViewPart {
            id: listHead
            sourceComponent: Component {
                VText {
                    objectName: "entityPickerMessage"
                    visible: viewState.message !== ""
                    width: list.width
                    height: visible ? implicitHeight + 24 : 0
                    topPadding: 12
                    text: viewState.message
                    wrapMode: Text.Wrap
                    readonly property var style: AppTypography.caption(AppTypography.context)
                    font: style.font; color: style.color
                }
            }
        }
        header: listHead.component
        delegate: Item {
            id: row
            objectName: "entityPickerRow-" + index
            required property int index
            required property string title
            required property string subtitle
            width: list.width
            height: Math.max(52, lines.implicitHeight + 20)
            Rectangle {
                visible: viewState.dividedRows && row.index > 0
                width: parent.width; height: 1
                color: AppColors.border
            }
            Column {
                id: lines
                anchors.verticalCenter: parent.verticalCenter
                width: parent.width - 8
                x: 4
                spacing: 2
                VText {
                    width: parent.width
                    text: row.title
                    wrapMode: Text.Wrap
                    readonly property var style: AppTypography.rowName(AppTypography.context)
                    font: style.font; color: style.color
                }
                VText {
                    visible: row.subtitle !== ""
                    width: parent.width
                    text: row.subtitle
                    elide: Text.ElideRight
                    readonly property var style: AppTypography.caption(AppTypography.context)
                    font: style.font; color: style.color
                }
            }
            VTapArea {
                enabled: viewState.tappable
                Accessible.name: row.title
                onTapped: viewState.choose(row.index)
            }
        }
        ViewPart {
            id: listFoot
            sourceComponent: Component {
                Item {
                    width: list.width
                    height: listFootRoot.height
                    VButton {
                        id: listFootRoot
                        role: VButton.Footer
                        width: parent ? parent.width : implicitWidth
                        font: AppTypography.reportAction(AppTypography.context, AppColors.accent).font
                        color: AppColors.accent
                        objectName: "entityPickerLoadMore"
                        visible: viewState.canLoadMore
                        height: visible ? implicitHeight : 0
                        text: "Load more"
                        onTapped: viewState.loadMore()
                    }
                }
            }
        }
        footer: listFoot.component
    }
}
