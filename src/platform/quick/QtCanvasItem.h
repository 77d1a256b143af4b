// The canvas item of the main page: shows the newest frame the engine's render
// thread presented into its texture ring, one texture pixel per device pixel,
// and reports every frame the scene graph has shown back to the ring (the
// render loop's vertical blank). On its first scene-graph pass it tells the
// program the EGL display and context of the scene graph, which the engine's
// own context shares objects with (both zero when the scene graph does not run
// on EGL).
#pragma once

#include <QQuickItem>
#include <map>
#include <memory>
#include <mutex>

class QSGTexture;

namespace tamborelle::platform {

class GLTextureRingSwapChain;

class QtCanvasItem : public QQuickItem {
    Q_OBJECT

  public:
    explicit QtCanvasItem(QQuickItem* parent = nullptr);
    ~QtCanvasItem() override;

    // Interface thread. The ring's presents ask this item for a new frame.
    void SetSource(std::shared_ptr<GLTextureRingSwapChain> ring);

  signals:
    void shareContextReady(quintptr eglDisplay, quintptr eglContext);

  protected:
    QSGNode* updatePaintNode(QSGNode* old, UpdatePaintNodeData* data) override;
    void itemChange(ItemChange change, const ItemChangeData& value) override;

  private:
    std::shared_ptr<GLTextureRingSwapChain> Source() const;
    void FrameSwapped();

    mutable std::mutex mutex_;
    std::shared_ptr<GLTextureRingSwapChain> ring_;
    bool shareContextReported_ = false;  // render thread only
    // Scene-graph wrappers of the ring's textures, by GL name (render thread only).
    std::map<unsigned int, std::unique_ptr<QSGTexture>> textures_;
};

}  // namespace tamborelle::platform
