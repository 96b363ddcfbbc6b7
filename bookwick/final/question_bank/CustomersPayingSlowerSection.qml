import QtQuick
import Velmora
import Velmora.Report
import Velmora.Final.QuestionBank

// Customers whose paying speed changed in one direction over a period: the title, the counts, the rows, and
// loading, failure and unavailable states the state decides.
//   properties: companyGuid, companyName, fromYmd, toYmd, faster, api (given to the state as it starts).
Column {
    id: section
    objectName: "payingSpeedSection"
    property var properties: ({})
    spacing: 8

    CustomersPayingSlowerSectionState { id: viewState }
    Component.onCompleted: viewState.start(properties)

    VText {
        objectName: "payingSpeedSectionTitle"
        width: parent.width
        text: viewState.title
        wrapMode: Text.Wrap
        readonly property var style: OnbPalette.reportSection(OnbPalette.context)
        font: style.font; color: style.color
    }
    VText {
        objectName: "payingSpeedLoading"
        visible: viewState.status === ScreenState.Idle || viewState.status === ScreenState.Loading
        width: parent.width
        text: "Reading payment history…"
        wrapMode: Text.Wrap
        readonly property var style: OnbPalette.caption(OnbPalette.context)
        font: style.font; color: style.color
    }
    RetryPrompt {
        readonly property var style: OnbPalette.reportBody(OnbPalette.context)
        visible: viewState.status === ScreenState.Failed
        width: parent.width
        textName: "payingSpeedFailed"
        actionName: "payingSpeedRetry"
        text: "Payment history could not be read."
        textFont: style.font
        textColor: OnbPalette.errorInk
        actionFont: OnbPalette.reportAction(OnbPalette.context, OnbPalette.accent).font
        actionColor: OnbPalette.accent
        onRetried: viewState.retry()
    }
    VText {
        objectName: "payingSpeedUnavailable"
        visible: viewState.unavailableReason !== ""
        width: parent.width
        text: viewState.unavailableReason
        wrapMode: Text.Wrap
        readonly property var style: OnbPalette.reportBody(OnbPalette.context)
        font: style.font; color: style.color
    }
    Repeater {
        model: viewState.counts
        VText {
            objectName: "payingSpeedCount-" + index
            required property int index
            required property string modelData
            width: section.width
            text: modelData
            wrapMode: Text.Wrap
            readonly property var style: OnbPalette.caption(OnbPalette.context)
            font: style.font; color: style.color
        }
    }
    Repeater {
        model: viewState.rows
        Item {
            id: row
            objectName: "payingSpeedRow-" + index
            required property int index
            required property string name
            required property string change
            required property string detail
            width: section.width
            height: Math.max(52, lines.implicitHeight + 16)
            Rectangle { width: parent.width; height: 1; color: OnbPalette.border; visible: row.index > 0 }
            Column {
                id: lines
                width: parent.width
                anchors.verticalCenter: parent.verticalCenter
                spacing: 2
                VText {
                    width: parent.width
                    text: row.name
                    wrapMode: Text.Wrap
                    readonly property var style: OnbPalette.reportName(OnbPalette.context)
                    font: style.font; color: style.color
                }
                VText {
                    width: parent.width
                    text: row.change
                    wrapMode: Text.Wrap
                    readonly property var style: OnbPalette.reportBody(OnbPalette.context)
                    font: style.font; color: style.color
                }
                VText {
                    visible: row.detail !== ""
                    width: parent.width
                    text: row.detail
                    wrapMode: Text.Wrap
                    readonly property var style: OnbPalette.caption(OnbPalette.context)
                    font: style.font; color: style.color
                }
            }
        }
    }
    QbFooterButton {
        objectName: "payingSpeedLoadMore"
        visible: viewState.loadMoreLabel !== ""
        label: viewState.loadMoreLabel
        onPressed: () => viewState.loadMore()
    }
}
