// Materials: shared assets versus a renderer's own copy, keywords and emission, material
// files and their faults, and the mesh renderer's scene fields.
#include "engine/core/SceneManager.h"
#include "engine/core/TypeRegistry.h"
#include "engine/render/ImageFile.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "tests/support/TestWorld.h"

#include <filesystem>
#include <fstream>
#include <random>

namespace locura {
namespace {

namespace fs = std::filesystem;

// Gives each test a content folder of its own on disk and points SceneManager at it, so relative
// paths such as "textures/wall.png" lead to files the test wrote. Material and Texture keep loaded
// assets in caches that belong to no single test, which is why both are emptied before and after.
class MaterialFiles : public test::TestWorld {
protected:
    fs::path content;

    void SetUp() override {
        std::random_device rd;
        // Two random numbers in the name keep test processes that run at the same time out of each
        // other's folders.
        content = fs::temp_directory_path() / ("locura-materials-" + std::to_string(rd()) + std::to_string(rd()));
        fs::create_directories(content / "materials");
        fs::create_directories(content / "textures");
        SceneManager::SetContentDir(content.string());
        Material::ClearCache();
        Texture::ClearCache();
    }
    // Mirrors SetUp: cached assets go first, then the content folder setting, then the files. The
    // error_code form of remove_all keeps a folder that can't be deleted from throwing out of the
    // teardown.
    void TearDown() override {
        Material::ClearCache();
        Texture::ClearCache();
        SceneManager::SetContentDir("");
        std::error_code ec;
        fs::remove_all(content, ec);
    }
    // The folder in `relative` must exist already, since ofstream creates files but no
    // directories. The temporary stream closes at the end of the statement, so the text is on disk
    // before the next line loads it. An existing file is replaced, which the loop over bad files
    // relies on.
    void Write(const std::string& relative, const std::string& text) {
        std::ofstream(content / relative) << text;
    }
    // A null material is allowed and leaves the renderer without one.
    MeshRenderer* MakeRenderer(const std::string& name, MaterialPtr material) {
        auto* renderer = Make(name)->AddComponent<MeshRenderer>();
        renderer->SetSharedMaterial(std::move(material));
        return renderer;
    }
};

TEST_F(MaterialFiles, InstanceChangesLeaveTheSharedMaterial) {
    auto shared = std::make_shared<Material>();
    shared->name = "Peluche";
    shared->emissionColor = {1, 0.5f, 0};
    MeshRenderer* mine = MakeRenderer("mine", shared);
    MeshRenderer* other = MakeRenderer("other", shared);

    // The first call makes the copy and puts it in the renderer's material slot, so from here
    // GetSharedMaterial on `mine` returns the copy, while `other` still holds the original.
    Material* copy = mine->GetMaterialInstance();
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, shared.get());
    EXPECT_EQ(copy->name, "Peluche (Instance)");
    copy->color = {1, 0, 0, 1};
    copy->EnableKeyword(Material::kEmissionKeyword);

    // The test never set a colour on the shared material, so it must still have the default white;
    // the red went to the copy alone.
    EXPECT_EQ(shared->color, glm::vec4(1));
    EXPECT_FALSE(shared->IsKeywordEnabled(Material::kEmissionKeyword));
    EXPECT_EQ(other->GetSharedMaterial(), shared);
    EXPECT_EQ(mine->GetSharedMaterial().get(), copy) << "the renderer draws its copy";
    EXPECT_EQ(mine->GetMaterialInstance(), copy) << "one copy per renderer";
    EXPECT_TRUE(mine->HasMaterialInstance());

    // Setting a material drops the renderer's copy, even when it is the material the copy came
    // from. `copy` is a raw pointer and is not read again after this line.
    mine->SetSharedMaterial(shared);
    EXPECT_FALSE(mine->HasMaterialInstance());
    EXPECT_EQ(mine->GetMaterialInstance()->color, glm::vec4(1)) << "a swap drops the old copy; the next one is fresh";

    // With nothing to copy the result is null, not a default material, so callers have to check
    // it.
    EXPECT_EQ(MakeRenderer("bare", nullptr)->GetMaterialInstance(), nullptr);
}

TEST(Material, EmissionShowsOnlyWithItsKeyword) {
    Material m;
    m.emissionColor = {0.2f, 0.4f, 0.6f};
    EXPECT_EQ(m.Emission(), glm::vec3(0));
    m.EnableKeyword("_EMISSION");
    // Enabling twice must store the keyword once; otherwise the single DisableKeyword below could
    // leave one entry behind and the emission would stay on.
    m.EnableKeyword("_EMISSION");
    EXPECT_EQ(m.keywords.size(), 1u);
    EXPECT_EQ(m.Emission(), glm::vec3(0.2f, 0.4f, 0.6f));
    m.DisableKeyword("_EMISSION");
    EXPECT_EQ(m.Emission(), glm::vec3(0));
    // The second argument is the fallback for a name that was never set: 3 comes back first, then
    // 0.25 once the value exists.
    EXPECT_FLOAT_EQ(m.GetFloat("_Intensity", 3), 3);
    m.SetFloat("_Intensity", 0.25f);
    EXPECT_FLOAT_EQ(m.GetFloat("_Intensity", 3), 0.25f);
}

TEST_F(MaterialFiles, FileIsReadAndShared) {
    Bitmap pixels;
    pixels.width = pixels.height = 2;
    // 2 x 2 pixels at four bytes each make 16 bytes.
    pixels.rgba.assign(16, 200);
    std::string error;
    ASSERT_TRUE(ImageFile::WritePng((content / "textures/wall.png").string(), pixels, error)) << error;
    Write("materials/Pared.material.json", R"({
        "shader": "Standard", "color": [0.5, 0.4, 0.3], "texture": { "asset": "textures/wall.png" },
        "tiling": [2, 3], "emissionColor": [1, 0, 0], "keywords": ["_EMISSION"], "floats": { "_Glossiness": 0.2 } })");

    MaterialPtr wall = Material::Load("materials/Pared.material.json", error);
    ASSERT_NE(wall, nullptr) << error;
    // The file gives no name, so it comes from the file name with ".material.json" taken off.
    EXPECT_EQ(wall->name, "Pared");
    // The file lists three colour numbers; the missing alpha is filled in as 1.
    EXPECT_EQ(wall->color, glm::vec4(0.5f, 0.4f, 0.3f, 1));
    ASSERT_NE(wall->texture, nullptr);
    EXPECT_EQ(wall->texture->Width(), 2);
    EXPECT_EQ(wall->texture->AssetPath(), "textures/wall.png");
    EXPECT_EQ(wall->tiling, glm::vec2(2, 3));
    // The red shows only because the file also lists "_EMISSION" among its keywords; emissionColor
    // alone would give black.
    EXPECT_EQ(wall->Emission(), glm::vec3(1, 0, 0));
    EXPECT_FLOAT_EQ(wall->GetFloat("_Glossiness"), 0.2f);
    // Compares pointers: a second load returns the same object, so a change made through one
    // holder is seen by the others.
    EXPECT_EQ(Material::Load("materials/Pared.material.json", error), wall);
}

TEST_F(MaterialFiles, SurfaceKeysReadNormalMapRoughnessAndWorldTileSize) {
    Bitmap pixels;
    pixels.width = pixels.height = 2;
    pixels.rgba.assign(16, 128);
    std::string error;
    ASSERT_TRUE(ImageFile::WritePng((content / "textures/planks_normal.png").string(), pixels, error)) << error;
    Write("materials/Suelo.material.json", R"({ "normalMap": { "asset": "textures/planks_normal.png" },
        "roughness": 0.7, "tileSize": 1.2 })");
    Write("materials/Rect.material.json", R"({ "tileSize": [0.5, 2] })");
    Write("materials/Plain.material.json", R"({ })");

    MaterialPtr floor = Material::Load("materials/Suelo.material.json", error);
    ASSERT_NE(floor, nullptr) << error;
    ASSERT_NE(floor->normalMap, nullptr);
    EXPECT_EQ(floor->normalMap->AssetPath(), "textures/planks_normal.png");
    EXPECT_FLOAT_EQ(floor->roughness, 0.7f);
    // A single number stands for both directions, so 1.2 becomes (1.2, 1.2); the pair in Rect is
    // taken as written.
    EXPECT_EQ(floor->tileSize, glm::vec2(1.2f));
    // Writing gives back the path in the same { "asset": ... } form that was read.
    EXPECT_EQ(floor->ToJson()["normalMap"]["asset"], "textures/planks_normal.png");
    MaterialPtr rect = Material::Load("materials/Rect.material.json", error);
    ASSERT_NE(rect, nullptr) << error;
    EXPECT_EQ(rect->tileSize, glm::vec2(0.5f, 2));
    // Without the keys a surface is flat and follows its mesh's own coordinates.
    MaterialPtr plain = Material::Load("materials/Plain.material.json", error);
    ASSERT_NE(plain, nullptr) << error;
    EXPECT_EQ(plain->normalMap, nullptr);
    // Zero means that no tile size was given. This is why a file may not state a zero itself: the
    // bad-file cases refuse sizes that are not above 0.
    EXPECT_EQ(plain->tileSize, glm::vec2(0));
    EXPECT_FLOAT_EQ(plain->roughness, Material::kDefaultRoughness);
}

TEST_F(MaterialFiles, BadFilesNameTheFileAndTheFault) {
    // Each pair is a file's text and a part of the message it must produce. A misspelt key is
    // refused, not ignored, and a number out of range gets the same message as a value of the
    // wrong type, as the two roughness cases show.
    const std::vector<std::pair<std::string, std::string>> files = {
        {R"({ "colour": [1, 1, 1] })", "materials/Bad.material.json\": unknown key \"colour\""},
        {R"({ "color": [1, 1] })", "\"color\": expected 3 or 4 numbers"},
        {R"({ "shader": 4 })", "\"shader\": expected a text"},
        {R"({ "keywords": "_EMISSION" })", "\"keywords\": expected an array of texts"},
        {R"({ "floats": { "_Intensity": "high" } })", "\"floats\": \"_Intensity\" is not a number"},
        {R"({ "texture": { "asset": "../outside.png" } })", "must be relative and stay inside the content folder"},
        {R"({ "roughness": 1.5 })", "\"roughness\": expected a number from 0 to 1"},
        {R"({ "roughness": "rough" })", "\"roughness\": expected a number from 0 to 1"},
        {R"({ "tileSize": -1 })", "\"tileSize\": sizes must be above 0"},
        {R"({ "tileSize": [1, 0] })", "\"tileSize\": sizes must be above 0"},
        {R"({ "tileSize": [1, 2, 3] })", "\"tileSize\": expected metres as a number or [u, v]"},
        {R"({ "normalMap": "textures/x.png" })", "\"normalMap\": expected { \"asset\": \"path\" }"},
        {R"({ "normalMap": { "asset": "/etc/x.png" } })", "\"normalMap\": asset path \"/etc/x.png\" must be relative"},
        {R"([1, 2])", "is not a JSON object"},
        {R"({ "color": )", "is not a JSON object"},
    };
    for (const auto& [text, reason] : files) {
        SCOPED_TRACE(text);
        // Every case reuses one path, so the cache is emptied to make Load read the text just
        // written.
        Material::ClearCache();
        Write("materials/Bad.material.json", text);
        // A new string for each case, so that a message left by the case before can't satisfy the
        // search.
        std::string error;
        EXPECT_EQ(Material::Load("materials/Bad.material.json", error), nullptr);
        EXPECT_NE(error.find(reason), std::string::npos) << error;
    }
    std::string error;
    EXPECT_EQ(Material::Load("materials/Missing.material.json", error), nullptr);
    EXPECT_EQ(error, "material \"materials/Missing.material.json\" not found");
}

// A missing texture is not a fault of the material: Load succeeds and leaves the texture null. Two
// materials name the same lost file, yet one warning is expected, so the warning counts per
// texture and not per material.
TEST_F(MaterialFiles, MissingTextureWarnsOnceAndDrawsWithout) {
    Write("materials/A.material.json", R"({ "texture": { "asset": "textures/gone.png" } })");
    Write("materials/B.material.json", R"({ "texture": { "asset": "textures/gone.png" } })");
    std::string error;
    MaterialPtr a = Material::Load("materials/A.material.json", error);
    MaterialPtr b = Material::Load("materials/B.material.json", error);
    ASSERT_NE(a, nullptr) << error;
    ASSERT_NE(b, nullptr) << error;
    EXPECT_EQ(a->texture, nullptr);
    EXPECT_EQ(log.Count(LogLevel::Warn, "Texture not drawn: texture \"textures/gone.png\" not found"), 1);
}

TEST_F(MaterialFiles, RendererFieldsReadSharedAndInlineMaterials) {
    Write("materials/Suelo.material.json", R"({ "color": [0.2, 0.2, 0.2, 1] })");
    SceneObject* object = Make("floor");
    const TypeInfo* type = TypeRegistry::Find("MeshRenderer");
    ASSERT_NE(type, nullptr);
    // Adds the component by its registered type and sets its fields from JSON, without calling the
    // renderer's own setters.
    Component* renderer = TypeRegistry::AddTo(*object, *type);
    ReadContext ctx;
    ctx.contentDir = content.string();
    std::string error;

    ASSERT_TRUE(TypeRegistry::SetField(renderer, *type, "mesh", Json("plane"), ctx, error)) << error;
    ASSERT_TRUE(TypeRegistry::SetField(renderer, *type, "material", Json{{"asset", "materials/Suelo.material.json"}}, ctx,
                                       error))
        << error;
    // The cast holds because the component was made from the type registered as "MeshRenderer".
    auto* mesh = static_cast<MeshRenderer*>(renderer);
    EXPECT_EQ(mesh->GetMesh(), Mesh::BuiltIn("plane"));
    // Equal pointers show that the field goes through the same cache as Material::Load.
    EXPECT_EQ(mesh->GetSharedMaterial(), Material::Load("materials/Suelo.material.json", error));
    Json written;
    ASSERT_TRUE(TypeRegistry::GetField(renderer, *type, "material", written, error));
    // A material from a file is written as its path alone, so its contents are not repeated in the
    // field.
    EXPECT_EQ(written, (Json{{"asset", "materials/Suelo.material.json"}}));

    // An object with material keys instead of "asset" makes an inline material. It has no path, so
    // it is written back with its contents.
    ASSERT_TRUE(TypeRegistry::SetField(renderer, *type, "material", Json::parse(R"({ "color": [1, 0, 0, 0.5] })"), ctx,
                                       error))
        << error;
    EXPECT_EQ(mesh->GetSharedMaterial()->color, glm::vec4(1, 0, 0, 0.5f));
    EXPECT_TRUE(mesh->GetSharedMaterial()->AssetPath().empty());
    ASSERT_TRUE(TypeRegistry::GetField(renderer, *type, "material", written, error));
    EXPECT_EQ(written["color"], Json::parse("[1, 0, 0, 0.5]"));

    EXPECT_FALSE(TypeRegistry::SetField(renderer, *type, "material", Json{{"asset", "materials/None.material.json"}}, ctx,
                                        error));
    // The box shape is called "box"; near names are refused, not mapped to it.
    EXPECT_FALSE(TypeRegistry::SetField(renderer, *type, "mesh", Json("cube"), ctx, error));
    EXPECT_NE(error.find("unknown mesh \"cube\""), std::string::npos) << error;
}

} // namespace
} // namespace locura
