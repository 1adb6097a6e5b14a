/*
 * Builds a glTF 2.0 document from an export mesh and two PNG images, and can write it to disk. All
 * binary data goes into one buffer: the helpers append to it, describe each piece with a view, and
 * return indices by which accessors, textures and primitives refer to each other. The buffer must
 * therefore exist before any helper runs. The document is serialised to memory first, and the file
 * writer passes the finished bytes to the atomic write, so an encoding failure touches no file.
 */
#include "files/GltfWriter.h"

#include <algorithm>
#include <cstring>
#include <sstream>

#include "files/AtomicFile.h"
#include "files/TinyGltf.h"

namespace fernwick {

namespace {

constexpr int kArrayBuffer = TINYGLTF_TARGET_ARRAY_BUFFER;
constexpr int kElementArrayBuffer = TINYGLTF_TARGET_ELEMENT_ARRAY_BUFFER;

// Appends bytes to the one buffer as a view of its own, 4-byte aligned.
int addView(tinygltf::Model& gltf, const void* data, size_t size, int target) {
    std::vector<unsigned char>& buffer = gltf.buffers[0].data;
    // Rounds the length up to a multiple of 4, for example 13 to 16 and 16 to 16. The zero padding
    // belongs to no view, because the offset is taken after it.
    buffer.resize((buffer.size() + 3) & ~size_t(3), 0);
    tinygltf::BufferView view;
    view.buffer = 0;
    view.byteOffset = buffer.size();
    view.byteLength = size;
    view.target = target;
    const unsigned char* bytes = static_cast<const unsigned char*>(data);
    buffer.insert(buffer.end(), bytes, bytes + size);
    gltf.bufferViews.push_back(view);
    return static_cast<int>(gltf.bufferViews.size() - 1);
}

// Stores a flat array as elements of the given number of components: 12 floats with 3 components
// make 4 elements. Components and type must agree, as nothing here compares them.
int addFloatAccessor(tinygltf::Model& gltf, const std::vector<float>& values, int components, int type,
                     bool bounds) {
    tinygltf::Accessor accessor;
    accessor.bufferView = addView(gltf, values.data(), values.size() * sizeof(float), kArrayBuffer);
    accessor.componentType = TINYGLTF_COMPONENT_TYPE_FLOAT;
    accessor.count = values.size() / components;
    accessor.type = type;
    if (bounds) {
        // Required for POSITION.
        accessor.minValues.assign(components, 0.0);
        accessor.maxValues.assign(components, 0.0);
        for (size_t i = 0; i < accessor.count; ++i) {
            for (int k = 0; k < components; ++k) {
                const double v = values[i * components + k];
                // The first element seeds both bounds; otherwise the initial zeros would count as
                // a value and stretch a box that does not contain the origin. An array without
                // elements keeps the zeros.
                if (i == 0 || v < accessor.minValues[k]) accessor.minValues[k] = v;
                if (i == 0 || v > accessor.maxValues[k]) accessor.maxValues[k] = v;
            }
        }
    }
    gltf.accessors.push_back(accessor);
    return static_cast<int>(gltf.accessors.size() - 1);
}

int addIndexAccessor(tinygltf::Model& gltf, const std::vector<uint32_t>& indices) {
    tinygltf::Accessor accessor;
    accessor.bufferView =
        addView(gltf, indices.data(), indices.size() * sizeof(uint32_t), kElementArrayBuffer);
    // Matches the uint32_t elements whose bytes were just copied, so no index is narrowed.
    accessor.componentType = TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT;
    accessor.count = indices.size();
    accessor.type = TINYGLTF_TYPE_SCALAR;
    gltf.accessors.push_back(accessor);
    return static_cast<int>(gltf.accessors.size() - 1);
}

// Each attribute gets its own view and accessor rather than being interleaved. The four arrays
// must describe the same number of vertices, since one index selects from all of them.
tinygltf::Primitive makePrimitive(tinygltf::Model& gltf, const ExportPart& part, int material) {
    tinygltf::Primitive primitive;
    primitive.mode = TINYGLTF_MODE_TRIANGLES;
    primitive.material = material;
    primitive.attributes["POSITION"] = addFloatAccessor(gltf, part.positions, 3, TINYGLTF_TYPE_VEC3, true);
    primitive.attributes["NORMAL"] = addFloatAccessor(gltf, part.normals, 3, TINYGLTF_TYPE_VEC3, false);
    primitive.attributes["TEXCOORD_0"] = addFloatAccessor(gltf, part.texCoords, 2, TINYGLTF_TYPE_VEC2, false);
    primitive.attributes["COLOR_0"] = addFloatAccessor(gltf, part.colors, 4, TINYGLTF_TYPE_VEC4, false);
    primitive.indices = addIndexAccessor(gltf, part.indices);
    return primitive;
}

void addImage(tinygltf::Model& gltf, const std::string& png, const char* name) {
    tinygltf::Image image;
    image.name = name;
    image.mimeType = "image/png";
    // Target 0 leaves the view without a purpose, as the element and array targets are for vertex
    // and index data only.
    image.bufferView = addView(gltf, png.data(), png.size(), 0);
    gltf.images.push_back(image);
    tinygltf::Texture texture;
    texture.name = name;
    texture.sampler = 0;
    // The image was just added, so its index is the last one. Images and textures grow together
    // and keep equal indices.
    texture.source = static_cast<int>(gltf.images.size() - 1);
    gltf.textures.push_back(texture);
}

void addMaterial(tinygltf::Model& gltf, const char* name, int texture, bool masked) {
    tinygltf::Material material;
    material.name = name;
    material.pbrMetallicRoughness.baseColorTexture.index = texture;
    // Set explicitly because glTF takes a missing metallic factor as 1, which would render the
    // tree as metal.
    material.pbrMetallicRoughness.metallicFactor = 0.0;
    material.pbrMetallicRoughness.roughnessFactor = 1.0;
    material.doubleSided = true;
    if (masked) {
        material.alphaMode = "MASK";
        material.alphaCutoff = kLeafAlphaCutoff;
    } else {
        material.alphaMode = "OPAQUE";
    }
    gltf.materials.push_back(material);
}

}  // namespace

bool gltfBytes(const ExportMesh& mesh, const std::string& barkPng, const std::string& leafPng, bool binary,
               std::string& bytes, std::string* error) {
    tinygltf::Model gltf;
    gltf.asset.version = "2.0";
    gltf.asset.generator = "Fernwick";
    // Every view refers to buffer 0, and addView writes to it without checking that it exists.
    gltf.buffers.emplace_back();

    // Index 0 bark, 1 leaf, for images, textures and materials alike.
    tinygltf::Sampler sampler;
    // Linear filters without mipmaps; this sampler becomes index 0, the one addImage gives each
    // texture.
    sampler.magFilter = TINYGLTF_TEXTURE_FILTER_LINEAR;
    sampler.minFilter = TINYGLTF_TEXTURE_FILTER_LINEAR;
    sampler.wrapS = TINYGLTF_TEXTURE_WRAP_REPEAT;
    sampler.wrapT = TINYGLTF_TEXTURE_WRAP_REPEAT;
    gltf.samplers.push_back(sampler);
    // The order of these calls fixes the indices: bark must come before leaf, because the
    // materials and primitives below use the literal numbers 0 and 1.
    addImage(gltf, barkPng, "bark");
    addImage(gltf, leafPng, "leaf");
    addMaterial(gltf, "bark", 0, false);
    addMaterial(gltf, "leaf", 1, true);

    tinygltf::Mesh treeMesh;
    treeMesh.name = "tree";
    // An empty part gets no primitive, since glTF does not allow accessors with a count of 0. The
    // material numbers stay the same even if only the leaves are present.
    if (!mesh.bark.empty()) treeMesh.primitives.push_back(makePrimitive(gltf, mesh.bark, 0));
    if (!mesh.leaf.empty()) treeMesh.primitives.push_back(makePrimitive(gltf, mesh.leaf, 1));

    tinygltf::Scene scene;
    scene.name = "tree";
    // A mesh needs at least one primitive: a tree with nothing drawn is an empty scene.
    if (!treeMesh.primitives.empty()) {
        // The only mesh and the only node, so both have index 0. With no primitives, neither is
        // added and the scene lists no nodes.
        gltf.meshes.push_back(treeMesh);
        tinygltf::Node node;
        node.name = "tree";
        node.mesh = 0;
        gltf.nodes.push_back(node);
        scene.nodes.push_back(0);
    }
    gltf.scenes.push_back(scene);
    gltf.defaultScene = 0;
    // Pads the end as well, so that the whole buffer is a multiple of 4 long, as the chunks of a
    // binary glTF must be.
    gltf.buffers[0].data.resize((gltf.buffers[0].data.size() + 3) & ~size_t(3), 0);

    std::ostringstream out;
    tinygltf::TinyGLTF writer;
    // The first flag turns off indented output, the second chooses the binary container.
    if (!writer.WriteGltfSceneToStream(&gltf, out, false, binary)) {
        if (error) *error = "cannot serialise the glTF document";
        return false;
    }
    // Assigned only on success, so a failed call leaves the caller's bytes as they were.
    bytes = out.str();
    return true;
}

bool writeGltfFile(const std::string& path, const ExportMesh& mesh, const TreeModel& model, bool binary,
                   std::string* error) {
    std::string barkPng, leafPng, bytes;
    // Both images are encoded before the document is built; if bark fails, leaf is not tried.
    if (!encodeTexturePng(model.barkPixels, barkPng) || !encodeTexturePng(model.leafPixels, leafPng)) {
        if (error) *error = "cannot encode the texture images as PNG";
        return false;
    }
    if (!gltfBytes(mesh, barkPng, leafPng, binary, bytes, error)) return false;
    std::string reason;
    // The reason is collected locally because the caller's error pointer may be null. Both kinds
    // of failure are reported alike.
    if (writeFileAtomically(path, bytes, &reason) != AtomicWriteResult::Written) {
        if (error) *error = reason;
        return false;
    }
    return true;
}

}  // namespace fernwick
