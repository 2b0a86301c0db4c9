import QtQuick
import QtMultimedia

// A silent looping video; kept in its own file so pages load even where video playback is unavailable.
Video {
    id: video
    muted: true
    loops: MediaPlayer.Infinite
    readonly property real naturalWidth: 0
    readonly property real naturalHeight: 0
    Component.onCompleted: play()
    onSourceChanged: play()
}
